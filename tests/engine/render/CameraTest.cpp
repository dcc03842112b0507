/*
 * Checks how a camera maps between world, viewport and screen, how the main camera is chosen, and
 * how camera settings load from scene data. Cameras are made on objects of one engine fixture per
 * test; the two loading tests build a second fixture on a temporary folder that holds their scene.
 * Screen size is static state, so it is set before each test, and the expected pixel values follow
 * from 540 by 960.
 */
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

using wc::Vec3;

class CameraTest : public testing::Test {
 protected:
  void SetUp() override { wc::Screen::SetSize(540, 960); }
  // The engine owns the object, so the reference is good only until that object is destroyed.
  // Angles are in degrees.
  wc::Camera& Make(Vec3 pos, Vec3 euler, const char* name = "Camera") {
    auto& g = env.engine().CreateObject(name);
    g.transform().SetPosition(pos);
    g.transform().SetEulerAngles(euler);
    return g.AddComponent<wc::Camera>();
  }
  wildcat::test::EngineFixture env;
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, ScreenPointsRunFromTheTopLeftWithDistanceAsZ) {
  auto& c = Make({0, 0, 0}, {0, 0, 0});
  ExpectNear(c.WorldToScreenPoint({0, 0, 10}), {270, 480, 10});
  Vec3 right = c.WorldToScreenPoint({1, 0, 10}), up = c.WorldToScreenPoint({0, 1, 10});
  EXPECT_GT(right.x, 270);
  EXPECT_NEAR(right.y, 480, 1e-3f);
  EXPECT_LT(up.y, 480) << "higher in the world is higher on the screen";
  // The top edge of a 60-degree view at distance d is d * tan(30) up.
  float top = 10 * std::tan(30 * wc::kDeg2Rad);
  // The edge is 10 * 0.577 = 5.77 units up and must land on row 0, because y grows downward.
  EXPECT_NEAR(c.WorldToScreenPoint({0, top, 10}).y, 0, 1e-2f);
  EXPECT_NEAR(c.WorldToScreenPoint({0, 0, -5}).z, -5, 1e-4f) << "behind the camera";
}

TEST_F(CameraTest, ScreenPointsAndRaysRoundTripFromAnyPose) {
  struct Case {
    Vec3 pos, euler;
    Vec3 world;
  };
  // The last pose has a yaw of 200 degrees, so it looks roughly along -z and its point at z = -3
  // is in front of a camera at z = 5.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {3, -2, 15}},
      {{4, 10, -6}, {35, 20, 0}, {6, 1, 8}},
      {{-3, 2, 5}, {-10, 200, 15}, {-4, 3, -3}},
  };
  for (const auto& k : cases) {
    auto& c = Make(k.pos, k.euler);
    Vec3 s = c.WorldToScreenPoint(k.world);
    ASSERT_GT(s.z, 0);
    ExpectNear(c.ScreenToWorldPoint(s), k.world, 2e-3f);
    wc::Ray r = c.ScreenPointToRay(s);
    EXPECT_NEAR(glm::length(r.direction), 1, 1e-5f);
    // Followed from its own origin, not from the camera position, the ray has to pass through the
    // world point.
    Vec3 toPoint = glm::normalize(k.world - r.origin);
    ExpectNear(r.direction, toPoint, 1e-4f);
    // The ray starts on the near plane.
    EXPECT_NEAR(glm::dot(r.origin - k.pos, c.transform().forward()), c.nearClipPlane(), 1e-4f);
    Vec3 v = c.WorldToViewportPoint(k.world);
    ExpectNear(c.ViewportPointToRay(v).direction, r.direction, 1e-4f);
    // Ends each pass with its camera gone; c must not be used after this.
    env.engine().DestroyImmediate(c.gameObject());
  }
}

TEST_F(CameraTest, MatricesFollowTheScreenAndTheViewport) {
  auto& c = Make({0, 0, 0}, {0, 0, 0});
  EXPECT_NEAR(c.aspect(), 540.0f / 960.0f, 1e-6f);
  wc::Screen::SetSize(1000, 500);
  EXPECT_NEAR(c.aspect(), 2.0f, 1e-6f);
  wc::Screen::SetSize(540, 960);

  // The rectangle is x, y, width, height as fractions of the screen: 0.5 * 540 = 270 and 0.25 *
  // 960 = 240. Its centre is at 270 + 135 = 405 and 240 + 240 = 480.
  c.SetViewport({0.5f, 0.25f, 0.5f, 0.5f});
  wc::Vec4 px = c.pixelRect();
  EXPECT_EQ(px, wc::Vec4(270, 240, 270, 480));
  ExpectNear(c.WorldToScreenPoint({0, 0, 10}), {405, 480, 10});
  ExpectNear(c.WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10});

  // Projection: a point on the near plane maps to depth -1, one on the far plane to +1.
  wc::Vec4 n = c.projectionMatrix() * wc::Vec4(0, 0, c.nearClipPlane(), 1);
  wc::Vec4 f = c.projectionMatrix() * wc::Vec4(0, 0, c.farClipPlane(), 1);
  EXPECT_NEAR(n.z / n.w, -1, 1e-4f);
  EXPECT_NEAR(f.z / f.w, 1, 1e-4f);
}

TEST_F(CameraTest, MainPrefersAnEnabledMainCameraThenTheFirstEnabled) {
  EXPECT_EQ(wc::Camera::main(), nullptr);
  auto& a = Make({0, 0, 0}, {0, 0, 0}, "A");
  auto& b = Make({0, 0, 0}, {0, 0, 0}, "B");
  EXPECT_EQ(wc::Camera::main(), &a);
  b.SetIsMain(true);
  EXPECT_EQ(wc::Camera::main(), &b);
  // Disabling does not clear the main flag: B wins again below without a second SetIsMain.
  b.SetEnabled(false);
  EXPECT_EQ(wc::Camera::main(), &a);
  EXPECT_EQ(wc::Camera::allCameras().size(), 1u);
  b.SetEnabled(true);
  EXPECT_EQ(wc::Camera::main(), &b);
  b.gameObject().SetActive(false);
  EXPECT_EQ(wc::Camera::main(), &a);
  env.engine().DestroyImmediate(a.gameObject());
  EXPECT_EQ(wc::Camera::main(), nullptr);
}

TEST_F(CameraTest, BadSettingsAreReportedAndReplacedBySafeOnes) {
  wildcat::test::TempDir assets;
  // Four separate faults, hence four reports: no field of view, a near plane beyond the far one, a
  // viewport of zero width and a render period of 0.
  assets.Write("Scenes/Cam.json", R"({"objects": [{"name": "Cam", "components": [
      {"type": "Camera", "fieldOfView": 0, "nearClip": 5, "farClip": 1, "viewport": [0, 0, 0, 1], "renderPeriod": 0}]}]})");
  wildcat::test::EngineFixture local(assets.Path());
  wc::ScopedReportCapture reports;
  ASSERT_TRUE(local.engine().LoadSceneNow("Cam"));
  EXPECT_EQ(reports.Reports().size(), 4u);
  EXPECT_TRUE(reports.Has("render.bad_camera"));
  auto* c = local.engine().FindObjectOfType<wc::Camera>();
  ASSERT_TRUE(c);
  EXPECT_GE(c->fieldOfView(), 1);
  EXPECT_LT(c->nearClipPlane(), c->farClipPlane());
  EXPECT_EQ(c->viewport(), wc::Vec4(0, 0, 1, 1));
  EXPECT_EQ(c->renderPeriod(), 1);
}

TEST_F(CameraTest, DataFieldsLoadFromAScene) {
  wildcat::test::TempDir assets;
  assets.Write("Scenes/Cam.json", R"({"objects": [{"name": "Cam", "components": [
      {"type": "Camera", "fieldOfView": 45, "nearClip": 0.5, "farClip": 80, "depth": 2, "clearMode": "depth",
       "clearColor": "#102030", "viewport": [0.1, 0.2, 0.3, 0.4], "cullingMask": 5, "isMain": true, "renderPeriod": 4}]}]})");
  wildcat::test::EngineFixture local(assets.Path());
  ASSERT_TRUE(local.engine().LoadSceneNow("Cam"));
  auto* c = wc::Camera::main();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->fieldOfView(), 45);
  EXPECT_EQ(c->farClipPlane(), 80);
  EXPECT_EQ(c->depth(), 2);
  EXPECT_EQ(c->clearMode(), wc::CameraClearMode::depth);
  // Mask 5 is binary 101, so layers 0 and 2 are drawn and layer 1 is not.
  EXPECT_TRUE(c->DrawsLayer(0));
  EXPECT_FALSE(c->DrawsLayer(1));
  EXPECT_TRUE(c->DrawsLayer(2));
  EXPECT_TRUE(c->isMain());
  EXPECT_EQ(c->renderPeriod(), 4);
}

}  // namespace
