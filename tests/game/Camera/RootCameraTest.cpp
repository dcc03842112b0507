// The camera rig: its follow, its two framings and its hand-over to mining.
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "game/Infrastructure/CameraLogic/RootCamera.h"
#include "game/MiningLogic/MiningSystem.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

class RootCameraTest : public ::testing::Test {
 protected:
  // Comes first because members are initialised in declaration order and the ones below need its
  // engine.
  test::EngineFixture fx;
  wc::Engine& e = fx.engine();
  RootCamera& rig = *wc::TemplateRef<RootCamera>("Camera/RootCamera").Instantiate();
  wc::GameObject& target = e.CreateObject("car");
  MiningSystem& mining = e.CreateObject("mining").AddComponent<MiningSystem>();
  void SetUp() override {
    rig.Construct(&mining, nullptr);
    rig.Follow(&target.transform());
  }
};

TEST_F(RootCameraTest, CoversTheSameShareOfTheRemainingDistanceEachFrame) {
  fx.Frames(1);  // starts, takes its transform
  target.transform().SetPosition({30, 0, 40});
  wc::Vec3 before = rig.transform().position();
  fx.Frames(1);
  wc::Vec3 goal = target.transform().position() + rig.Offset();
  ASSERT_GT(rig.Speed(), 1.0f) << "the template's follow is quicker than the default";
  // A frame lasts 1/30 s, so the share covered is speed / 30: a speed of 3 would close a tenth of
  // the gap.
  wc::Vec3 expected = before + (goal - before) * (rig.Speed() / 30.0f);
  EXPECT_LT(glm::length(rig.transform().position() - expected), 1e-3f) << "a jump of the target is not a speed to look ahead by";
  // The target went 50 m in one frame, which as a speed would be 1500 m/s; the look-ahead has to
  // stay zero.
  EXPECT_EQ(rig.LookAhead(), wc::Vec3(0));
  // A frame longer than 1/speed snaps the rig onto target plus offset.
  e.Tick(1.5f);
  // Speed() is above 1, so 1.5 s times it is more than the whole distance; a share not capped at 1
  // would overshoot the goal.
  EXPECT_LT(glm::length(rig.transform().position() - goal), 1e-3f);
}

TEST_F(RootCameraTest, ADrivingCarSitsBelowTheMiddleWithTheRoadAheadInView) {
  fx.Frames(1);
  wc::Camera& camera = *rig.GetCamera();
  const float speed = 6;  // the car at its first speed level
  struct Case {
    const char* name;
    wc::Vec3 heading;
  };
  for (Case c : {Case{"up the screen", {0, 0, 1}}, Case{"across", {1, 0, 0}}, Case{"diagonally", {-0.707f, 0, 0.707f}}}) {
    SCOPED_TRACE(c.name);
    // The cases share one rig and one car, so each starts from a rig that has settled at the
    // origin.
    target.transform().SetPosition({0, 0, 0});
    fx.Seconds(3);
    for (int frame = 0; frame < 120; ++frame) {
      // 6 / 30 is 0.2 m a frame, so 120 frames are 4 s of steady driving over 24 m.
      target.transform().SetPosition(target.transform().position() + c.heading * (speed / 30));
      fx.Frames(1);
    }
    wc::Vec3 car = target.transform().position();
    // Taking the offset off again gives the point the rig aims at, comparable with the car's own
    // position.
    wc::Vec3 aim = rig.transform().position() - rig.Offset();
    EXPECT_GT(glm::dot(aim - car, c.heading), 2.0f) << "the rig aims ahead of the car, not behind it";
    wc::Vec3 ahead = camera.WorldToViewportPoint(car + c.heading * 8.0f);
    EXPECT_GT(ahead.x, 0.05f);
    EXPECT_LT(ahead.x, 0.95f);
    EXPECT_GT(ahead.y, 0.05f) << "8 m of road ahead are in view";
    EXPECT_LT(ahead.y, 0.95f);
    // Viewport y grows downwards here, so below the middle means more than 0.5.
    if (c.heading.z > 0.9f) {
      float y = camera.WorldToViewportPoint(car).y;
      EXPECT_GT(y, 0.55f) << "below the middle";
      EXPECT_LT(y, 0.7f) << "and not near the bottom";
    }
    // Stopped, the rig settles back on the car.
    fx.Seconds(4);
    EXPECT_LT(glm::length(rig.transform().position() - (car + rig.Offset())), 0.05f);
  }
}

TEST_F(RootCameraTest, TheCloseAndWideFramings) {
  fx.Frames(1);
  rig.ScaleInCamera();
  EXPECT_EQ(rig.Offset(), wc::Vec3(0, 5, -6)) << "the offset changes at once";
  fx.Seconds(0.55);
  EXPECT_NEAR(rig.GetCamera()->fieldOfView(), 65, 1e-3f);
  rig.ScaleOutCamera();
  EXPECT_EQ(rig.Offset(), wc::Vec3(0, 25, -23));
  fx.Seconds(0.55);
  EXPECT_NEAR(rig.GetCamera()->fieldOfView(), 46, 1e-3f);
  // Several wide requests followed by one close one: the tween started last decides.
  rig.ScaleOutCamera();
  rig.ScaleOutCamera();
  rig.ScaleInCamera();
  fx.Seconds(0.55);
  EXPECT_NEAR(rig.GetCamera()->fieldOfView(), 65, 1e-3f);
  target.transform().SetPosition({3, 0, 4});
  fx.Seconds(8);
  EXPECT_LT(glm::length(rig.transform().position() - (wc::Vec3(3, 0, 4) + wc::Vec3(0, 5, -6))), 0.01f);
}

TEST_F(RootCameraTest, GivesWayToTheMiningCameraAndKeepsFollowing) {
  fx.Frames(1);
  mining.Activated.Invoke();
  EXPECT_FALSE(rig.GetCamera()->enabled());
  target.transform().SetPosition({10, 0, 0});
  fx.Seconds(5);
  EXPECT_NEAR(rig.transform().position().x, 10, 0.1f) << "the rig follows while its camera is off";
  mining.Deactivated.Invoke();
  EXPECT_TRUE(rig.GetCamera()->enabled());
}

}  // namespace
}  // namespace wildcat
