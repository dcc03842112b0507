// A full mine interior drawn for real: the mine sandbox scene (Mine1's interior under the side
// camera of mining mode) in a window under xvfb-run, judged for plausibility and for its cost in
// draw calls. Its 1,500-odd parts share one mesh and shader, so instancing draws them together.
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Window.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderModule.h"
#include "tests/render/PngCheck.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

int Red(uint32_t rgb) { return int(rgb >> 16) & 255; }
int Green(uint32_t rgb) { return int(rgb >> 8) & 255; }
int Blue(uint32_t rgb) { return int(rgb) & 255; }

TEST(MineInteriorCheck, AFullInteriorIsLayeredEarthDrawnInAFewDrawCalls) {
  wc::Window window(wc::Window::Options{});
  ASSERT_TRUE(window.Ok()) << window.Error();
  window.SetVSync(false);
  wc::RenderModule renderer(window);
  ASSERT_TRUE(renderer.Ok());
  wildcat::test::EngineFixture env;
  env.engine().AddModule(std::make_unique<wc::PhysicsWorld>());
  wc::ScopedReportCapture reports;
  ASSERT_TRUE(env.engine().LoadSceneNow("MineSandbox"));
  env.Frames(5);
  renderer.RenderFrame();
  wildcat::test::Picture p;
  ASSERT_TRUE(renderer.ReadPixels(p.rgba, p.width, p.height));
  if (const char* dir = std::getenv("WILDCAT_RENDER_OUT"))
    wc::WritePng(std::string(dir) + "/mine_interior.png", p.width, p.height, p.rgba, nullptr);
  for (auto& r : reports.Reports()) ADD_FAILURE() << r.id << ": " << r.message;

  EXPECT_GE(renderer.stats().instances, 1500);
  EXPECT_LE(renderer.stats().drawCalls, 20) << "the parts are instanced, not drawn one by one";
  EXPECT_GT(wildcat::test::CountColours(p), 100) << "parts vary in shade";
  // The layers, top to bottom, under the camera: grass, brown topsoil, orange clay, grey rock.
  uint32_t grass = p.At(270, 155), topsoil = p.At(270, 200), clay = p.At(270, 380), rock = p.At(270, 470);
  EXPECT_GT(Green(grass), Red(grass)) << std::hex << grass;
  EXPECT_GT(Red(topsoil), Blue(topsoil) + 30) << std::hex << topsoil;
  EXPECT_GT(Red(clay), Red(topsoil)) << "clay is brighter than topsoil";
  EXPECT_LT(std::abs(Red(rock) - Blue(rock)), 40) << "rock is grey: " << std::hex << rock;
}

}  // namespace
