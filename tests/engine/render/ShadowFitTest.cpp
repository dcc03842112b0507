// The shadow map's box: fitted to what the game's camera sees of the ground, holding every caster
// that can shade it, and steady while the camera follows the car.
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ShadowFit.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using wc::Vec2;
using wc::Vec3;

class ShadowFitTest : public testing::Test {
 protected:
  void SetUp() override {
    wc::Screen::SetSize(540, 960);
    auto& g = env.engine().CreateObject("Camera");
    g.transform().SetEulerAngles({47.4f, 0, 0});  // the level camera: high behind the car
    g.transform().SetPosition({3, 25, -23});
    camera = &g.AddComponent<wc::Camera>();
    camera->SetFieldOfView(46);
    camera->SetClipPlanes(0.5f, 300);
  }
  Vec3 sun = glm::normalize(Vec3(0.35f, -0.8f, 0.5f));
  wc::ShadowFitOptions options{.shadowDistance = 70};  // as the levels set it; 1024 texels
  wildcat::test::EngineFixture env;
  wc::Camera* camera = nullptr;

  static Vec3 InMap(const wc::ShadowFrame& f, Vec3 world) {
    wc::Vec4 c = f.lightViewProj * wc::Vec4(world, 1);
    return Vec3(c) / c.w;
  }
  Vec3 GroundAt(Vec2 viewport) const {
    wc::Ray r = camera->ViewportPointToRay(viewport);
    return r.GetPoint(-r.origin.y / r.direction.y);
  }
};

TEST_F(ShadowFitTest, TheMapCoversTheGroundInViewAndLittleElse) {
  wc::ShadowFrame f = wc::FitShadowFrame(*camera, sun, options);
  Vec2 lo(1e9f), hi(-1e9f);
  for (float x = 0; x <= 1; x += 0.25f)
    for (float y = 0; y <= 1; y += 0.25f) {
      Vec3 ground = GroundAt({x, y});
      Vec3 m = InMap(f, ground);
      EXPECT_TRUE(std::abs(m.x) <= 1 && std::abs(m.y) <= 1 && std::abs(m.z) <= 1) << "viewport " << x << "," << y;
      // A caster standing on it, up to the reach toward the sun, is in the map's depth too.
      Vec3 caster = InMap(f, ground - sun * options.casterReach * 0.95f);
      EXPECT_GE(caster.z, -1.0f);
      lo = glm::min(lo, Vec2(m));
      hi = glm::max(hi, Vec2(m));
    }
  // The ground in view fills most of the map: texels are not spent on what nobody sees.
  EXPECT_GT((hi.x - lo.x) * (hi.y - lo.y), 0.35f * 4);
  EXPECT_LT(std::max(f.texelSize.x, f.texelSize.y), 0.06f) << "metres per texel on the ground";
}

TEST_F(ShadowFitTest, FollowingTheCarKeepsTheTexelGridStill) {
  // A point fixed in the world stays at the same place inside its texel however the camera moves,
  // so shadow edges do not crawl while driving.
  wc::ShadowFrame first = wc::FitShadowFrame(*camera, sun, options);
  const Vec3 post{5, 0, 12};
  auto fraction = [&](const wc::ShadowFrame& f) {
    Vec2 texel = (Vec2(InMap(f, post)) * 0.5f + 0.5f) * float(options.mapSize);
    return texel - glm::floor(texel);
  };
  Vec2 start = fraction(first);
  for (Vec3 step : {Vec3(0.37f, 0, 0), Vec3(0, 0, 1.91f), Vec3(-4.2f, 0, 3.3f)}) {
    camera->transform().SetPosition(camera->transform().position() + step);
    wc::ShadowFrame f = wc::FitShadowFrame(*camera, sun, options);
    EXPECT_EQ(f.texelSize, first.texelSize) << "the box keeps its size";
    Vec2 now = fraction(f);
    EXPECT_NEAR(now.x, start.x, 1e-2f);
    EXPECT_NEAR(now.y, start.y, 1e-2f);
  }
}

}  // namespace
