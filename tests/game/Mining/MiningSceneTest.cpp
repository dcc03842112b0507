// The mining scene's followers: the camera that trails the arm and the pipe that spans to it.
#include "engine/scene/Engine.h"
#include "game/MiningLogic/CameraLogic/MiningCameraMovement.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

// Builds a small scene from JSON instead of the shipped templates, so the offsets, speed and
// limits that the expected numbers rest on are all in view here. Declaration order matters: the
// folder, the engine that reads it, the scene, then the transforms found in the scene.
class MiningSceneTest : public ::testing::Test {
 protected:
  // Runs while fx is being initialised, so the scene file is on disk before the engine starts. It
  // is static and takes the folder as an argument because the test object is still being built.
  static std::filesystem::path Assets(const test::TempDir& dir) {
    dir.Write("Resources/Test/Scene.json", R"({ "name": "Scene",
      "children": [
        { "name": "Arm", "id": "arm", "position": [0, 0, 0] },
        { "name": "Camera", "id": "camera", "position": [0, -4, -20],
          "components": [ { "type": "MiningCameraMovement", "_target": "#arm", "_offset": [0, -4, -20], "_speed": 1.5,
                            "_xPositionConstraints": [-3, 3] } ] },
        { "name": "Base", "id": "base", "position": [0, 6, 0.5] },
        { "name": "Pipe", "id": "pipe", "components": [ { "type": "ManipulatorPipe", "_pipeHolder": "#pipe",
          "_startPoint": "#base", "_endPoint": "#arm", "_sizeOffset": 0.5 } ] }
      ] })");
    return dir.Path();
  }
  test::TempDir dir;
  test::EngineFixture fx{Assets(dir), false};
  wc::GameObject& scene = *wc::TemplateRef<>("Test/Scene").Instantiate();
  wc::Transform& arm = *scene.transform().Find("Arm");
  wc::Transform& camera = *scene.transform().Find("Camera");
  wc::Transform& pipe = *scene.transform().Find("Pipe");
};

TEST_F(MiningSceneTest, TheCameraTrailsTheArmAndKeepsItsXWithinItsRange) {
  fx.Frames(1);  // starts where it stands
  arm.SetPosition({2, -10, 0});
  wc::Vec3 before = camera.position();
  // One frame covers 1.5 / 30 = 0.05 of the way left. The goal is (2, -14, -20), so from (0, -4,
  // -20) the camera comes to (0.1, -4.5, -20).
  fx.Frames(1);
  wc::Vec3 goal = arm.position() + wc::Vec3(0, -4, -20);
  wc::Vec3 expected = before + (goal - before) * (1.5f / 30.0f);
  EXPECT_LT(wc::Distance(camera.position(), expected), 1e-4f);
  arm.SetPosition({12, -30, 0});
  // After 180 frames 0.95^180, about 0.0001, of the gap is left. For y that is some 0.003 of 29.5,
  // hence the tolerance of 0.01.
  fx.Seconds(6);
  EXPECT_NEAR(camera.position().x, 3, 1e-4f) << "x stays within 3 of where it started";
  EXPECT_NEAR(camera.position().y, -34, 0.01f) << "y follows the arm down freely";
  EXPECT_NEAR(camera.position().z, -20, 1e-3f);
  // A frame longer than 1 / speed lands on the target at once (x still held).
  arm.SetPosition({-1, -5, 0});
  // Here speed times frame time is 1.5, so the fraction has to be capped at 1. Uncapped, y would
  // go from -34 past its goal of -9 to 3.5.
  fx.engine().Tick(1.0f);
  EXPECT_LT(wc::Distance(camera.position(), wc::Vec3(-1, -9, -20)), 1e-4f);
}

TEST_F(MiningSceneTest, ThePipeSpansFromTheBaseToTheArmInTheMinesPlane) {
  arm.SetPosition({3, -2, 0});
  fx.Frames(2);
  // The base lies 0.5 off the arm's plane in z. That depth counts in the midpoint, (1.5, 2, 0.25),
  // and in the length, about 8.56 - 0.5 = 8.06, but must not tilt the pipe.
  wc::Vec3 start{0, 6, 0.5}, end = arm.position();
  EXPECT_LT(wc::Distance(pipe.position(), (start + end) * 0.5f), 1e-4f) << "at the midpoint";
  EXPECT_NEAR(pipe.localScale().z, wc::Distance(start, end) - 0.5f, 1e-4f) << "stretched along its z, less the offset";
  wc::Vec3 along = pipe.forward();
  EXPECT_NEAR(along.z, 0, 1e-4f) << "turned within the x-y plane";
  // Measured from the pipe's middle to the arm, so a pipe turned the wrong way round gives a
  // negative dot product. Above 0.999 means within about 2.6 degrees.
  wc::Vec2 towardsEnd = glm::normalize(wc::Vec2(end.x, end.y) - wc::Vec2(pipe.position()));
  EXPECT_GT(glm::dot(wc::Vec2(along.x, along.y), towardsEnd), 0.999f);
}

}  // namespace
}  // namespace wildcat
