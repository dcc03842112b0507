// Drawn frames judged for plausibility: a real window and GL context (under xvfb-run), small scenes
// built in code, pixels read back from the frame just drawn.
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Textures.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiModule.h"
#include "tests/render/PngCheck.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

using wildcat::test::Picture;

// The window and renderer are shared by the whole suite, while env gives each test a fresh engine.
// A test builds its scene in env, calls Frame() to draw it and read it back, then compares pixels
// or the renderer's stats.
class RenderCheck : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    window = std::make_unique<wc::Window>(wc::Window::Options{});
    ASSERT_TRUE(window->Ok()) << window->Error();
    window->SetVSync(false);
    renderer = std::make_unique<wc::RenderModule>(*window);
    ASSERT_TRUE(renderer->Ok());
  }
  // The reverse of the set-up order: the renderer was built on a reference to the window, so it
  // has to go first.
  static void TearDownTestSuite() {
    renderer.reset();
    window.reset();
  }
  // The UI draw list is reached through a global function and is not part of env, so quads left in
  // it would show up in the next test's frames.
  void TearDown() override { wc::UiDrawList().Clear(); }

  // Draws one frame without ticking the engine, so a scene stays as the test set it. A failed read
  // marks the test as failed but still returns the picture.
  Picture Frame(const char* saveAs = nullptr) {
    renderer->RenderFrame();
    Picture p;
    EXPECT_TRUE(renderer->ReadPixels(p.rgba, p.width, p.height));
    // WILDCAT_RENDER_OUT=DIR keeps the frames for a look.
    if (const char* dir = std::getenv("WILDCAT_RENDER_OUT"); dir && saveAs)
      wc::WritePng(std::string(dir) + "/" + saveAs + ".png", p.width, p.height, p.rgba, nullptr);
    return p;
  }

  // The clear colour defaults to black, so a pixel other than 0 means that something was drawn
  // there.
  wc::Camera& MakeCamera(wc::Vec3 pos, wc::Vec3 euler, wc::Color clear = {0, 0, 0, 1}) {
    auto& g = env.engine().CreateObject("Camera");
    g.transform().SetPosition(pos);
    g.transform().SetEulerAngles(euler);
    auto& c = g.AddComponent<wc::Camera>();
    c.SetClearColor(clear);
    return c;
  }
  // Unlit is the default because such a part shows its material colour unchanged, which lets tests
  // compare pixels exactly.
  wc::MeshRenderer& MakePart(const char* mesh, wc::Vec3 pos, wc::Color color, wc::ShaderKind shader = wc::ShaderKind::unlit,
                             wc::Vec3 scale = wc::Vec3(1)) {
    auto& g = env.engine().CreateObject(mesh);
    g.transform().SetPosition(pos);
    g.transform().SetLocalScale(scale);
    auto& r = g.AddComponent<wc::MeshRenderer>();
    r.SetMesh(mesh);
    r.material().SetShader(shader);
    r.material().SetColor(color);
    return r;
  }

  // Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Components must lie in 0 to 1, as a
  // larger one would spill into the next channel's bits.
  static uint32_t Rgb(wc::Color c) {
    auto b = [](float v) { return uint32_t(v * 255.0f + 0.5f); };
    return b(c.r) << 16 | b(c.g) << 8 | b(c.b);
  }
  // The sum of the three channels, 0 to 765; thresholds on brightness below are on this scale.
  static int Brightness(uint32_t rgb) { return int((rgb >> 16) & 255) + int((rgb >> 8) & 255) + int(rgb & 255); }
  // The tolerance holds for each channel by itself: with 6, a difference of 7 in blue alone is
  // enough to fail.
  static bool Near(uint32_t a, uint32_t b, int tolerance = 6) {
    for (int s : {16, 8, 0})
      if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > tolerance) return false;
    return true;
  }

  static inline std::unique_ptr<wc::Window> window;
  static inline std::unique_ptr<wc::RenderModule> renderer;
  wildcat::test::EngineFixture env;
};

TEST_F(RenderCheck, SandboxSceneIsAPictureNotAFlatFill) {
  wc::ScopedReportCapture reports;
  ASSERT_TRUE(env.engine().LoadSceneNow("RenderSandbox"));
  // Lets the scene run before the picture is taken, since the particle count is expected to be
  // above zero.
  env.Frames(20);
  Picture p = Frame("sandbox");
  for (auto& r : reports.Reports()) ADD_FAILURE() << r.id << ": " << r.message;
  // Other tests hard-code pixel positions for this size, such as (270, 480) for the centre.
  EXPECT_EQ(p.width, 540);
  EXPECT_EQ(p.height, 960);
  EXPECT_GT(wildcat::test::CountColours(p), 200);
  EXPECT_GT(renderer->stats().instances, 10);
  EXPECT_GT(renderer->stats().particles, 0);
}

TEST_F(RenderCheck, UiQuadsCoverTheirRectanglesAndRespectTheirClip) {
  MakeCamera({0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1});
  auto& list = wc::UiDrawList();
  list.screenWidth = 540;
  list.screenHeight = 960;
  // Adds four corners, clockwise from the top left, and two triangles that share the diagonal from
  // corner 0 to corner 2. Indices count from the start of the shared vertex list, hence base: the
  // second quad's vertices start at 4 and its indices at 6.
  auto quad = [&](float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b, int clipX, int clipY, int clipW, int clipH) {
    uint32_t base = uint32_t(list.vertices.size()), first = uint32_t(list.indices.size());
    list.vertices.push_back({x, y, 0, 0, r, g, b, 255});
    list.vertices.push_back({x + w, y, 1, 0, r, g, b, 255});
    list.vertices.push_back({x + w, y + h, 1, 1, r, g, b, 255});
    list.vertices.push_back({x, y + h, 0, 1, r, g, b, 255});
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    list.commands.push_back({nullptr, first, 6, clipX, clipY, clipW, clipH});
  };
  // A clip size of -1 leaves the quad uncut.
  quad(100, 200, 100, 100, 255, 0, 0, 0, 0, -1, -1);
  // The quad spans 300 to 500 both ways but its clip ends at 350, so (320, 320) is green while
  // (450, 450), though inside the quad, stays black.
  quad(300, 300, 200, 200, 0, 255, 0, 300, 300, 50, 50);
  // A textured quad: the image's own colour shows through.
  wc::Image2D blue;
  blue.width = blue.height = 2;
  // 2 x 2 pixels of 4 bytes make 16; the loop then sets blue and alpha in each pixel.
  blue.rgba.assign(16, 0);
  for (int i = 0; i < 4; ++i) blue.rgba[size_t(i * 4 + 2)] = blue.rgba[size_t(i * 4 + 3)] = 255;
  quad(100, 600, 50, 50, 255, 255, 255, 0, 0, -1, -1);
  // The command keeps a pointer to the image, so blue has to outlive both frames drawn below.
  list.commands.back().texture = &blue;

  Picture p = Frame("ui");
  EXPECT_EQ(p.At(150, 250), 0xFF0000u);
  EXPECT_EQ(p.At(101, 201), 0xFF0000u);
  EXPECT_EQ(p.At(150, 150), 0x000000u) << "above the quad";
  EXPECT_EQ(p.At(250, 250), 0x000000u) << "right of the quad";
  EXPECT_EQ(p.At(320, 320), 0x00FF00u) << "inside the clip";
  EXPECT_EQ(p.At(450, 450), 0x000000u) << "outside the clip";
  EXPECT_EQ(p.At(125, 625), 0x0000FFu) << "textured";

  // A new version of the image is uploaded again.
  for (int i = 0; i < 4; ++i) blue.rgba[size_t(i * 4)] = 255;
  // The pixels changed in place, at the same address and size, so the version is what tells the
  // renderer about it. Red added to the blue gives 0xFF00FF.
  ++blue.version;
  EXPECT_EQ(Frame().At(125, 625), 0xFF00FFu);
}

TEST_F(RenderCheck, AWorldLabelThatTestsDepthHidesBehindWhatStandsInFrontOfIt) {
  // A flat green label lying on the ground, and a white box standing on part of it.
  wc::Screen::SetSize(540, 960);
  auto& ui = env.engine().AddModule(std::make_unique<wc::UiModule>());
  auto& cam = MakeCamera({0, 6, -6}, {40, 0, 0});
  cam.SetIsMain(true);
  MakePart("plane", {0, 0, 4}, {0.3f, 0.3f, 0.3f, 1}, wc::ShaderKind::unlit, {20, 1, 20});
  MakePart("box", {0, 0.5f, 4}, {1, 1, 1, 1}, wc::ShaderKind::unlit);
  auto& label = env.engine().CreateObject("Label");
  label.transform().SetPosition({0, 0.02f, 4});
  // Turned 90 degrees about x the label lies flat, and its height of 0.02 keeps it from sharing a
  // plane with the ground.
  label.transform().SetEulerAngles({90, 0, 0});
  auto& canvas = label.AddComponent<wc::Canvas>();
  canvas.SetRenderMode(wc::CanvasRenderMode::world);
  canvas.SetFaceCamera(false);
  // At this scale the 300-pixel rectangle below measures 300 x 0.01 = 3 units.
  canvas.SetUnitsPerPixel(0.01f);
  auto& rect = label.AddComponent<wc::RectTransform>();
  rect.SetSizeDelta({300, 300});  // 3 m across, wider than the box
  label.AddComponent<wc::Image>().SetColor({0, 1, 0, 1});

  // The engine is not ticked here, so the layout has to be brought up to date by hand before the
  // draw list is built from it.
  auto draw = [&] {
    ui.UpdateLayout();
    ui.BuildDrawList(wc::UiDrawList());
    return Frame("depth_label");
  };
  // The view line falls 5.7 over 9.5 units to reach this point, and goes on to meet the label near
  // z = 4, inside its 2.5 to 5.5. Box and label therefore compete for the same pixel, and the
  // depth test decides which one shows.
  wc::Vec3 onBox = cam.WorldToScreenPoint({0, 0.3f, 3.5f});  // low on the box's front, over the label
  wc::Vec3 beside = cam.WorldToScreenPoint({1.2f, 0, 4});  // the label beside the box
  Picture p = draw();
  EXPECT_EQ(p.At(int(onBox.x), int(onBox.y)), 0x00FF00u) << "a plain world label covers the scene";
  canvas.SetDepthTest(true);
  p = draw();
  EXPECT_EQ(p.At(int(onBox.x), int(onBox.y)), 0xFFFFFFu) << "the box stands in front of it";
  EXPECT_EQ(p.At(int(beside.x), int(beside.y)), 0x00FF00u) << "and it still shows on the ground beside the box";
}

TEST_F(RenderCheck, APartShowsAtItsScreenPointAndNotMirrored) {
  auto& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  wc::Color red{1, 0, 0, 1};
  MakePart("box", {2, 1, 10}, red);
  MakePart("sphere", {-3, -2, 12}, {0, 1, 0, 1});
  Picture p = Frame("screen_point");
  wc::Vec3 s = cam.WorldToScreenPoint({2, 1, 10});
  // Right of the centre and above it: the box is at positive x and y, and screen rows count down
  // from the top.
  EXPECT_GT(s.x, 270);
  EXPECT_LT(s.y, 480);
  EXPECT_EQ(p.At(int(s.x), int(s.y)), Rgb(red));
  // Reflecting the column, then the row, about the centre must land on background. The green
  // sphere sits down and to the left, clear of both reflected points.
  EXPECT_EQ(p.At(540 - int(s.x), int(s.y)), 0x000000u) << "mirrored left-right";
  EXPECT_EQ(p.At(int(s.x), 960 - int(s.y)), 0x000000u) << "mirrored up-down";
  wc::Vec3 g = cam.WorldToScreenPoint({-3, -2, 12});
  EXPECT_EQ(p.At(int(g.x), int(g.y)), 0x00FF00u);
}

TEST_F(RenderCheck, SolidsShowTheirOutsideFromEverySide) {
  // Back-face culling with the wrong winding would show the inside or nothing.
  for (const char* mesh : {"box", "roundedBox", "sphere", "capsule", "cylinder", "cone", "torus"}) {
    SCOPED_TRACE(mesh);
    for (wc::Vec3 dir : {wc::Vec3{0, 0, 1}, wc::Vec3{0, 0, -1}, wc::Vec3{1, 0, 0}, wc::Vec3{0, -1, 0}}) {
      // A new engine for each view, so that the previous mesh and camera are gone from the scene.
      wildcat::test::EngineFixture local;
      auto& camObj = local.engine().CreateObject("Camera");
      // Four units back along the view direction, so the origin, where the part stands, is always
      // in the middle of the picture.
      camObj.transform().SetPosition(-dir * 4.0f);
      // Looking straight down, the usual up vector is parallel to the view and gives no roll, so
      // forward takes its place.
      camObj.transform().SetRotation(wc::LookRotation(dir, std::abs(dir.y) > 0.5f ? wc::kForward : wc::kUp));
      camObj.AddComponent<wc::Camera>().SetClearColor({0, 0, 0, 1});
      auto& part = local.engine().CreateObject(mesh).AddComponent<wc::MeshRenderer>();
      part.SetMesh(mesh);
      part.material().SetShader(wc::ShaderKind::lit);
      Picture p = Frame();
      int lit = 0;
      // Samples 20 x 20 = 400 points around the centre; more than 20 of them must differ from the
      // black background.
      for (int y = 380; y < 580; y += 10)
        for (int x = 170; x < 370; x += 10) lit += p.At(x, y) != 0;
      EXPECT_GT(lit, 20) << "looking along " << dir.x << "," << dir.y << "," << dir.z;
    }
  }
}

TEST_F(RenderCheck, TheSunCastsAShadowUnderARaisedRoofUnlessShadowsAreOff) {
  auto& sunObj = env.engine().CreateObject("Sun");
  sunObj.transform().SetEulerAngles({90, 0, 0});  // straight down
  sunObj.AddComponent<wc::Light>();
  auto& cam = MakeCamera({0, 5, 0}, {0, 0, 0});
  // The view line to the ground at z = 6 is already at the roof's height of 2 when z is 3.6, short
  // of the roof, so the camera sees the shaded ground beneath it.
  cam.gameObject().transform().LookAt({0, 0, 6});
  cam.SetIsMain(true);
  // Mid grey, so that neither the lit nor the shadowed ground saturates. The roof is a one-sided
  // plane facing the sun: it casts only if the side turned to the light reaches the shadow map.
  MakePart("plane", {0, 0, 6}, {0.5f, 0.5f, 0.5f, 1}, wc::ShaderKind::lit, {20, 1, 20});
  MakePart("plane", {0, 2, 6}, {0.5f, 0.5f, 0.5f, 1}, wc::ShaderKind::lit);
  // A textured part uploads its texture mid-frame; that must not knock the shadow map off its unit.
  MakePart("box", {-2, 0.5f, 8}, {1, 1, 1, 1}, wc::ShaderKind::lit).material().SetMainTexture(wc::FindProceduralTexture("dots"));

  Picture p = Frame("shadow");
  wc::Vec3 under = cam.WorldToScreenPoint({0, 0, 6}), aside = cam.WorldToScreenPoint({1.5f, 0, 6});
  // Beyond the right edge At() would return kOutside, whose brightness is 0, and the comparison
  // below would mean nothing.
  ASSERT_LT(aside.x, 540);
  int dark = Brightness(p.At(int(under.x), int(under.y))), bright = Brightness(p.At(int(aside.x), int(aside.y)));
  // With a bright value of 300, for example, the shadow has to be below 225.
  EXPECT_LT(dark, bright * 3 / 4);

  auto& settings = env.engine().CreateObject("Look").AddComponent<wc::RenderSettings>();
  settings.look().shadows = false;
  p = Frame();
  // The same two points, now without the shadow between them, must agree to within 3 in each
  // channel.
  EXPECT_TRUE(Near(p.At(int(under.x), int(under.y)), p.At(int(aside.x), int(aside.y)), 3));
}

TEST_F(RenderCheck, AShadowEdgeIsAStraightSoftLineNotATexelStaircase) {
  // A roof seen from under it, turned 30 degrees, with the sun straight above: its shadow is a
  // square on the ground whose edges run straight across the screen. Close to the camera a
  // shadow-map texel covers several pixels, which is where an unfiltered map shows its steps.
  auto& sunObj = env.engine().CreateObject("Sun");
  sunObj.transform().SetEulerAngles({90, 0, 0});
  sunObj.AddComponent<wc::Light>().SetShadowStrength(1);
  auto& cam = MakeCamera({0, 1.2f, 1}, {35, 0, 0});
  cam.SetIsMain(true);
  MakePart("plane", {0, 0, 10}, {0.5f, 0.5f, 0.5f, 1}, wc::ShaderKind::lit, {40, 1, 40});
  auto& roof = MakePart("plane", {0, 2.5f, 5.5f}, {0.5f, 0.5f, 0.5f, 1}, wc::ShaderKind::lit, {4, 1, 4});
  roof.transform().SetEulerAngles({0, 30, 0});
  Picture p = Frame("shadow_edge");
  // Up each column from the bottom, where the light turns to shadow (half way), to a tenth of a
  // pixel: the roof's near edge.
  int lit = Brightness(p.At(270, 950)), dark = Brightness(p.At(270, 200));
  // Besides proving there is a shadow, the gap puts the half-way level strictly between the two
  // brightnesses.
  ASSERT_LT(dark, lit - 100) << "the roof's shadow is on the ground";
  float half = 0.5f * float(lit + dark);
  std::vector<wc::Vec2> crossings;  // (column, row)
  // Every third column from 10 to 529 makes 174 columns, of which more than 100 must find the
  // edge.
  for (int x = 10; x < 530; x += 3) {
    for (int y = 940; y > 100; --y) {
      float below = float(Brightness(p.At(x, y))), above = float(Brightness(p.At(x, y - 1)));
      if (below > half && above <= half) {
        // Linear interpolation between the two rows. With y = 600, below = 200, above = 100 and
        // half = 140, the crossing is at 600 - 60 / 100 = 599.4. The divisor is positive because
        // below > half >= above.
        crossings.push_back({float(x), float(y) - (below - half) / (below - above)});
        break;
      }
    }
  }
  ASSERT_GT(crossings.size(), 100u) << "the edge crosses the screen";
  // A straight edge: the crossings sit on a line, within a pixel.
  float n = float(crossings.size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (auto c : crossings) sx += c.x, sy += c.y, sxx += c.x * c.x, sxy += c.x * c.y;
  // The least-squares line through the crossings. The columns differ, so the divisor is not zero.
  float slope = (n * sxy - sx * sy) / (n * sxx - sx * sx), at0 = (sy - slope * sx) / n;
  float worst = 0;
  // The distance is measured vertically, in rows, and the single worst column decides.
  for (auto c : crossings) worst = std::max(worst, std::abs(c.y - (at0 + slope * c.x)));
  EXPECT_LT(worst, 1.2f) << "pixels off the straight edge";
}

TEST_F(RenderCheck, CamerasDrawInDepthOrderInsideTheirViewports) {
  auto& a = MakeCamera({0, 0, 0}, {0, 0, 0}, {1, 0, 0, 1});
  auto& b = MakeCamera({0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1});
  // The right half of the window: 0.5 x 540 = 270, so column 400 belongs to both cameras and
  // column 100 to the first alone.
  b.SetViewport({0.5f, 0, 0.5f, 1});
  b.SetDepth(1);
  Picture p = Frame("viewports");
  EXPECT_EQ(p.At(100, 480), 0xFF0000u);
  EXPECT_EQ(p.At(400, 480), 0x0000FFu);

  b.SetDepth(-1);  // now the full-screen camera draws last, over it
  EXPECT_EQ(Frame().At(400, 480), 0xFF0000u);

  b.SetDepth(1);
  // With its colour clear gone and no parts in the scene, this camera adds nothing over the red.
  b.SetClearMode(wc::CameraClearMode::depth);  // keeps what was drawn before
  EXPECT_EQ(Frame().At(400, 480), 0xFF0000u);

  b.SetClearMode(wc::CameraClearMode::color);
  b.SetEnabled(false);
  EXPECT_EQ(Frame().At(400, 480), 0xFF0000u) << "a disabled camera draws nothing";
  (void)a;
}

TEST_F(RenderCheck, ACameraThatDrawsEveryNthFrameKeepsItsImageInBetween) {
  auto& main = MakeCamera({0, 0, 0}, {0, 0, 0});  // black, and the box is off its view at x 405
  main.SetIsMain(true);
  auto& desk = MakeCamera({0, 0, 0}, {0, 0, 0}, {1, 0, 0, 1});
  desk.SetViewport({0.5f, 0, 0.5f, 1});
  desk.SetDepth(1);
  // Draws on the first frame, skips two and draws again on the fourth.
  desk.SetRenderPeriod(3);
  // Straight ahead of both cameras: the right-hand viewport has its centre at 270 + 135 = 405,
  // while the full view has the box around 270.
  auto& box = MakePart("box", {0, 0, 5}, {1, 1, 1, 1});
  Picture p = Frame();
  EXPECT_EQ(p.At(405, 480), 0xFFFFFFu) << "it draws on its first frame";
  EXPECT_EQ(p.At(530, 100), 0xFF0000u);
  EXPECT_EQ(renderer->stats().cameras, 2);
  // Changed while the camera is skipping, so white at column 405 proves that the old image is
  // being shown, and blue that it was redrawn.
  box.material().SetColor({0, 0, 1, 1});
  for (int skipped = 0; skipped < 2; ++skipped) {
    p = Frame();
    EXPECT_EQ(p.At(405, 480), 0xFFFFFFu) << "frame " << skipped << " shows the image drawn last";
    EXPECT_EQ(p.At(530, 100), 0xFF0000u) << "not the camera below it, nor the background";
    EXPECT_EQ(p.At(100, 480), 0x000000u) << "and only inside its viewport";
    EXPECT_EQ(renderer->stats().camerasKept, 1);
  }
  EXPECT_EQ(Frame().At(405, 480), 0x0000FFu) << "the third frame after draws again";

  desk.SetEnabled(false);
  EXPECT_EQ(Frame().At(530, 100), 0x000000u) << "a disabled camera leaves no image behind";
  // A third colour tells a new drawing from the blue image drawn before the camera was disabled.
  box.material().SetColor({0, 1, 0, 1});
  desk.SetEnabled(true);
  EXPECT_EQ(Frame().At(405, 480), 0x00FF00u) << "and draws at once when it comes back";
}

TEST_F(RenderCheck, CullingMaskHidesLayersACameraDoesNotDraw) {
  auto& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  auto& part = MakePart("box", {0, 0, 5}, {1, 1, 1, 1});
  part.gameObject().SetLayer(3);
  EXPECT_EQ(Frame().At(270, 480), 0xFFFFFFu);
  // Clears bit 3 alone, so the other layers stay visible to the camera.
  cam.SetCullingMask(~(1 << 3));
  EXPECT_EQ(Frame().At(270, 480), 0x000000u);
}

TEST_F(RenderCheck, LiquidFillsTheLowerPartOfItsMesh) {
  auto& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  auto& tank = MakePart("box", {0, 0, 4}, {1, 1, 1, 1}, wc::ShaderKind::liquid, {1, 2, 1});
  // The tank is 2 high around y = 0, so half full puts the surface at 0, between the two points
  // sampled at -0.5 and 0.5.
  tank.material().SetFloat("_HeightNormalValue", 0.5f);
  // Points on the front face a quarter and three quarters up the tank.
  wc::Vec3 low = cam.WorldToScreenPoint({0, -0.5f, 3.5f}), high = cam.WorldToScreenPoint({0, 0.5f, 3.5f});
  Picture p = Frame("liquid");
  int filled = Brightness(p.At(int(low.x), int(low.y))), empty = Brightness(p.At(int(high.x), int(high.y)));
  EXPECT_GT(filled, 0);
  // The empty part has to be less than half as bright as the filled part.
  EXPECT_LT(empty * 2, filled);
  tank.material().SetFloat("_HeightNormalValue", 1.0f);
  p = Frame();
  EXPECT_TRUE(Near(p.At(int(low.x), int(low.y)), p.At(int(high.x), int(high.y)), 4));
}

TEST_F(RenderCheck, AGlossyPartShowsTheSunAsASpotWhereAMattOneStaysEven) {
  // The sun shines along the view, so a sphere's highlight sits at its middle. Dark grey, so that
  // neither the diffuse light nor the highlight saturates.
  auto& sunObj = env.engine().CreateObject("Sun");
  // Left unrotated, the light points the same way as the unrotated camera.
  sunObj.AddComponent<wc::Light>();
  auto& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  auto& ball = MakePart("sphere", {0, 0, 4}, {0.15f, 0.15f, 0.15f, 1}, wc::ShaderKind::lit, wc::Vec3(2));
  // The scale of 2 gives a radius of 1 around z = 4. The middle is the nearest point, at z = 3,
  // and the other is on the surface too: 0.6 and 0.8 squared add up to 1.
  wc::Vec3 middle = cam.WorldToScreenPoint({0, 0, 3}), aside = cam.WorldToScreenPoint({0.6f, 0, 3.2f});
  struct Case {
    wc::ShaderKind shader;
    float gloss;
    bool spot;
  } cases[] = {{wc::ShaderKind::lit, 0, false}, {wc::ShaderKind::lit, 0.9f, true}, {wc::ShaderKind::liquid, 0.9f, true},
               {wc::ShaderKind::unlit, 0.9f, false}};
  ball.material().SetShader(wc::ShaderKind::lit);
  // The reference picture, taken before a gloss is set; the first case, with gloss 0, must match
  // its middle exactly.
  Picture matt = Frame();
  int mattMiddle = Brightness(matt.At(int(middle.x), int(middle.y)));
  int mattAside = Brightness(matt.At(int(aside.x), int(aside.y)));
  ASSERT_GT(mattMiddle, 0);
  for (const Case& c : cases) {
    ball.material().SetShader(c.shader);
    ball.material().SetFloat(wc::Material::kGloss, c.gloss);
    Picture p = Frame(c.gloss > 0 && c.shader == wc::ShaderKind::lit ? "gloss" : nullptr);
    int atMiddle = Brightness(p.At(int(middle.x), int(middle.y))), atAside = Brightness(p.At(int(aside.x), int(aside.y)));
    SCOPED_TRACE(::testing::Message() << wc::EnumName(c.shader) << " gloss " << c.gloss);
    if (c.spot) {
      // 150 on the summed scale is 50 a channel on average.
      EXPECT_GT(atMiddle, mattMiddle + 150) << "no highlight where the sun is mirrored";
      EXPECT_LT(std::abs(atAside - mattAside), 40) << "the highlight spreads over the whole part";
    } else if (c.shader == wc::ShaderKind::lit) {
      EXPECT_EQ(atMiddle, mattMiddle);
    } else {
      EXPECT_TRUE(Near(p.At(int(middle.x), int(middle.y)), p.At(int(aside.x), int(aside.y)), 2)) << "unlit parts have no light at all";
    }
  }
}

TEST_F(RenderCheck, ParticlesAreDrawnFacingTheCamera) {
  MakeCamera({0, 0, 0}, {0, 0, 0});
  auto& g = env.engine().CreateObject("Puff");
  g.transform().SetPosition({0, 0, 5});
  auto& ps = g.AddComponent<wc::ParticleSystem>();
  // Stopped, the system emits nothing by itself, so Emit(1) leaves exactly one particle to count.
  ps.Stop();
  ps.SetStartColor({1, 1, 1, 1});
  // The same colour at both ends keeps the particle white whatever its age.
  ps.SetEndColor({1, 1, 1, 1});
  ps.Emit(1);
  Picture p = Frame("particles");
  EXPECT_EQ(p.At(270, 480), 0xFFFFFFu);
  EXPECT_EQ(renderer->stats().particles, 1);
  ps.Clear();
  EXPECT_EQ(Frame().At(270, 480), 0x000000u);
}

TEST_F(RenderCheck, ThousandsOfIdenticalPartsTakeAFewDrawCalls) {
  auto& cam = MakeCamera({0, 20, -10}, {50, 0, 0});
  cam.SetIsMain(true);
  // A grid of 50 columns and 40 rows, 0.6 apart, with boxes 0.5 wide. The red component cycles
  // through 0.6, 0.8 and 1.0, so a difference in colour must not split the instanced draw.
  for (int i = 0; i < 2000; ++i)
    MakePart("box", {float(i % 50) * 0.6f - 15, 0, float(i / 50) * 0.6f}, {0.6f + 0.2f * float(i % 3), 0.5f, 0.4f, 1},
             wc::ShaderKind::lit, wc::Vec3(0.5f));
  Frame("blocks");
  const auto& s = renderer->stats();
  EXPECT_GT(s.instances, 1000);
  EXPECT_LE(s.drawCalls, 2) << "one instanced draw for the camera, one for the shadow map";
}

}  // namespace
