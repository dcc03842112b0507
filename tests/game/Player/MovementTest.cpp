// Driving the hero car on its real template, with real physics, on the fixed clock.
#include "engine/input/Axes.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Player/Hero.h"
#include "game/Player/Movement/MovementController.h"
#include "game/Services/Input/CustomJoystick.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace wildcat {
namespace {

// Drives the hero from its real template over a flat ground and checks the velocity, heading,
// wheel roll and start/stop events that stick input produces. The fixture builds the ground, a
// main camera behind the origin and a hero with loaded progress. Input goes through shared global
// state, the wc::Axes values and the CustomJoystick pointer events, which Press and Release change
// together. Nothing moves until a test steps frames through fx, and a turn shows on the transform
// only after the following physics step, so several tests wait an extra frame before reading it.
class MovementTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order, and each later one uses earlier ones: the hero needs
  // config and progress, and movement and body are taken from the finished hero.
  test::EngineFixture fx;
  wc::Engine& e = fx.engine();
  wc::PhysicsWorld& physics = e.AddModule(std::make_unique<wc::PhysicsWorld>());
  std::shared_ptr<UpgradesConfig> config = e.resources().Load<UpgradesConfig>("Configs/UpgradesConfig");
  PlayerProgress progress{"Level1", *config};
  wc::Camera& camera = MakeCamera();
  Hero& hero = MakeHero();
  MovementController& movement = *hero.GetMovementController();
  wc::Rigidbody& body = *hero.GetComponent<wc::Rigidbody>();

  wc::Camera& MakeCamera() {
    auto& ground = e.CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.transform().SetLocalScale({200, 1, 200});
    ground.AddComponent<wc::BoxCollider>();
    auto& cam = e.CreateObject("camera");
    cam.transform().SetPosition({0, 25, -23});
    cam.transform().SetRotation(wc::Euler(47, 0, 0));
    auto& c = cam.AddComponent<wc::Camera>();
    c.SetIsMain(true);
    return c;
  }
  Hero& MakeHero() {
    Hero* h = wc::TemplateRef<Hero>("Hero/Hero").Instantiate(wc::Vec3(0, 0.05f, 0));
    // Construct runs before the readers load. They all receive the fixture's own progress object,
    // which the upgrade test later changes in place.
    h->Construct(config);
    for (auto* r : h->gameObject().GetComponentsInChildren<ISavedProgressReader>()) r->LoadProgress(progress);
    return *h;
  }
  void Press(float x, float y) {
    // The axes are set before the event, so a PointerDown listener that reads them already sees
    // this deflection. Calling Press again changes direction and raises PointerDown with no
    // PointerUp between.
    wc::Axes::Set("Horizontal", x);
    wc::Axes::Set("Vertical", y);
    CustomJoystick::PointerDown().Invoke();
  }
  void Release() {
    wc::Axes::Set("Horizontal", 0);
    wc::Axes::Set("Vertical", 0);
    CustomJoystick::PointerUp().Invoke();
  }
  float Speed0() const { return config->HeroMovementSpeedLevelsData.Values[0]; }
  static float Flat(wc::Vec3 v) { return glm::length(wc::Vec2(v.x, v.z)); }
};

TEST_F(MovementTest, ASmallDeflectionStillDrivesAtTheFullUpgradeSpeed) {
  fx.Frames(2);
  // Scaled by deflection, 0.1 would give a tenth of the speed. Expecting all of Speed0 shows that
  // the stick gives direction only.
  Press(0, 0.1f);
  fx.Frames(3);
  EXPECT_NEAR(Flat(body.velocity()), Speed0(), 0.05f);
  EXPECT_GT(body.velocity().z, 0) << "up on the stick drives away from a camera behind the car";
}

TEST_F(MovementTest, ZeroDeflectionWhileHeldStopsTheCarWithoutTurningIt) {
  fx.Frames(2);
  Press(1, 0);
  fx.Frames(10);
  // The pointer stays down here. A held stick at zero must brake at once, unlike Release, which
  // lets the car coast.
  Press(0, 0);
  fx.Frames(2);  // the last turn asked of the body lands with the next physics step
  EXPECT_NEAR(Flat(body.velocity()), 0, 1e-3f);
  wc::Quat turned = hero.transform().rotation();
  fx.Frames(5);
  EXPECT_LT(wc::Angle(hero.transform().rotation(), turned), 0.5f);
}

TEST_F(MovementTest, ReleasingTheStickLeavesTheCarCoastingOnItsDrag) {
  fx.Frames(2);
  Press(0, 1);
  fx.Frames(15);
  Release();
  fx.Frames(1);
  float coasting = Flat(body.velocity());
  // One frame after release the speed must lie strictly between half and full: no braking, but
  // drag already at work.
  EXPECT_GT(coasting, 0.5f * Speed0()) << "released straight ahead, the car keeps its speed";
  EXPECT_LT(coasting, Speed0());
  fx.Seconds(3);
  EXPECT_LT(Flat(body.velocity()), 0.1f) << "the body's drag brings it to a stop";
}

TEST_F(MovementTest, TheCarTurnsTowardTheStickByItsRotationSpeedEachFrame) {
  fx.Frames(2);
  ASSERT_LT(wc::Angle(hero.transform().rotation(), wc::Quat(1, 0, 0, 0)), 0.5f) << "it starts facing +z";
  Press(1, 0);  // toward +x: a quarter turn
  const wc::Quat target = wc::LookRotation(wc::Vec3(1, 0, 0));
  // The share of the remaining turn covered in one frame of 1/30 s. A rotation speed of 6, for
  // instance, would give 0.2.
  const float t = movement.RotationSpeed() * (1.0f / 30.0f);
  ASSERT_LT(t, 1.0f) << "the template's speed must leave a visible turn";
  fx.Frames(1);  // the first turn is asked; it lands with the next physics step
  wc::Quat expected = wc::Quat(1, 0, 0, 0);
  for (int frame = 0; frame < 4; ++frame) {
    // Each step starts from the last result, so the turn slows as it nears the target. At t = 0.2
    // about 0.8 of the angle is left after one frame and about 0.41 after four.
    expected = wc::NLerp(expected, target, t);
    fx.Frames(1);
    EXPECT_LT(wc::Angle(hero.transform().rotation(), expected), 0.5f)
        << "frame " << frame << ": turned " << wc::Angle(hero.transform().rotation(), wc::Quat(1, 0, 0, 0)) << " degrees, expected "
        << wc::Angle(expected, wc::Quat(1, 0, 0, 0));
  }
  fx.Seconds(2);
  EXPECT_LT(wc::Angle(hero.transform().rotation(), target), 1.0f) << "and it ends facing the stick";
}

TEST_F(MovementTest, ReleasedTheCarRollsToAHaltAlongItsHeading) {
  struct Step {
    float x, y;
    int frames;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;  // the stick before the release
  };
  // The second case releases after only 2 frames of a new direction, while the body is still
  // turning. The third ends with a single frame of (1, 0) after a held diagonal.
  const Case cases[] = {
      {"straight", {{0, 1, 20}}},
      {"released mid-turn", {{1, 0, 20}, {0, 1, 2}}},
      {"one key let go before the other", {{0.707f, 0.707f, 20}, {1, 0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one car, so its pose and speed are reset before each and given 3 frames to
    // settle.
    hero.transform().SetPosition({0, 0.05f, 0});
    hero.transform().SetRotation(wc::Quat(1, 0, 0, 0));
    body.SetVelocity(wc::Vec3(0));
    fx.Frames(3);
    for (auto& s : c.steps) {
      Press(s.x, s.y);
      fx.Frames(s.frames);
    }
    Release();
    fx.Frames(2);  // the last turn asked lands
    wc::Quat heading = hero.transform().rotation();
    float worst = 0;
    for (int i = 0; i < 60; ++i) {
      fx.Frames(1);
      wc::Vec3 v = body.velocity();
      // Near rest the direction of travel means little, and normalising a zero vector would give
      // NaN.
      if (Flat(v) < 0.2f) break;
      wc::Vec3 fwd = hero.transform().forward();
      float cosine = glm::dot(glm::normalize(wc::Vec3(v.x, 0, v.z)), glm::normalize(wc::Vec3(fwd.x, 0, fwd.z)));
      // The absolute value lets rolling backwards count as aligned. The cap at 1 keeps a rounding
      // excess from making acos return NaN. The 2 degree limit below matches a cosine of about
      // 0.9994.
      worst = std::max(worst, std::acos(std::min(1.0f, std::abs(cosine))) * wc::kRad2Deg);
    }
    EXPECT_LT(worst, 2.0f) << "degrees between where the car points and where it rolls";
    EXPECT_LT(wc::Angle(hero.transform().rotation(), heading), 1.0f) << "a coasting car does not turn";
    fx.Seconds(3);
    EXPECT_LT(Flat(body.velocity()), 0.1f);
  }
}

TEST_F(MovementTest, TheWheelsRollAboutTheirAxlesWhileTheCarMoves) {
  auto* rotator = hero.GetComponent<WheelsRotator>();
  ASSERT_NE(rotator, nullptr);
  wc::Transform* wheel = hero.transform().Find("WheelFL");
  ASSERT_NE(wheel, nullptr);
  fx.Frames(3);
  const wc::Quat rest = wheel->localRotation();
  fx.Frames(5);
  EXPECT_LT(wc::Angle(wheel->localRotation(), rest), 1e-3f) << "a car standing still keeps its wheels still";
  Press(0, 1);
  fx.Frames(2);
  const wc::Quat before = wheel->localRotation();
  fx.Frames(1);
  // One frame's roll, about the wheel's own x axis (the axle), by the rotator's speed.
  wc::Quat roll = glm::inverse(before) * wheel->localRotation();
  float angle = glm::degrees(glm::angle(roll));
  wc::Vec3 axis = glm::axis(roll);
  // Only the axis is fixed here, not its sign, so rolling either way about x passes.
  EXPECT_NEAR(std::abs(axis.x), 1.0f, 1e-3f) << "axis " << axis.x << "," << axis.y << "," << axis.z;
  // The speed is in degrees per second: 600 would mean 20 degrees in this one frame.
  EXPECT_NEAR(angle, rotator->RotationSpeed() / 30.0f, 0.05f);
}

TEST_F(MovementTest, TheCarAnimatorPlaysWhicheverOfStartAndStopCameLast) {
  // Both moments in one frame, before the animator's update: only the later one may play, so
  // each clears the other's trigger.
  auto* stats = hero.GetComponent<MovementStatsHandler>();
  wc::Transform* shell = hero.transform().Find("Body/Shell");
  ASSERT_TRUE(stats && shell);
  struct Case {
    const char* name;
    bool startLast;
  };
  for (Case c : {Case{"stop, then start", true}, Case{"start, then stop", false}}) {
    SCOPED_TRACE(c.name);
    fx.Seconds(1);  // any clip has finished
    // Taken anew for each case, so the second is measured from the pose the first one left.
    const wc::Vec3 restScale = shell->localScale(), restPosition = shell->localPosition();
    if (c.startLast) {
      stats->MovementStopped.Invoke();
      stats->MovementStarted.Invoke();
    } else {
      stats->MovementStarted.Invoke();
      stats->MovementStopped.Invoke();
    }
    fx.Frames(3);
    bool squashed = std::abs(shell->localScale().y - restScale.y) > 1e-3f;  // the start's squash
    bool hopped = std::abs(shell->localPosition().y - restPosition.y) > 1e-3f;  // the stop's bounce
    // Both flags are checked in both cases, so playing both clips fails just as playing neither
    // does.
    EXPECT_EQ(squashed, c.startLast);
    EXPECT_EQ(hopped, !c.startLast);
  }
}

TEST_F(MovementTest, UpMovesAwayFromTheCameraAlongTheGroundWhateverItsTilt) {
  struct Case {
    // No pitch reaches 90, where the camera's forward would have no ground part left to normalise.
    float pitch, yaw;
  } cases[] = {{10, 0}, {47, 0}, {80, 0}, {47, 90}, {60, -135}};
  for (auto c : cases) {
    camera.transform().SetRotation(wc::Euler(c.pitch, c.yaw, 0));
    Press(0, 1);
    // The car is not reset between cases, and two frames are too few to finish a large turn.
    // Velocity must therefore follow the stick at once, whatever the heading.
    fx.Frames(2);
    wc::Vec3 fwd = camera.transform().forward();
    wc::Vec3 expected = glm::normalize(wc::Vec3(fwd.x, 0, fwd.z));
    wc::Vec3 v = body.velocity();
    EXPECT_NEAR(glm::dot(glm::normalize(wc::Vec3(v.x, 0, v.z)), expected), 1.0f, 1e-3f) << c.pitch << "/" << c.yaw;
    EXPECT_NEAR(v.y, 0, 1e-3f);
  }
}

TEST_F(MovementTest, ASpeedUpgradeTakesEffectOnTheNextFrame) {
  fx.Frames(2);
  Press(0, 1);
  fx.Frames(3);
  // The stick is still held and no event is raised, so the new level must be picked up from
  // progress while driving.
  progress.UpgradeLevelsData.HeroCarUpgradeData.MovementSpeedData.IncreaseLevel();
  fx.Frames(1);
  EXPECT_NEAR(Flat(body.velocity()), config->HeroMovementSpeedLevelsData.Values[1], 0.05f);
}

TEST_F(MovementTest, TheStatsHandlerStopsOnceOnTheFirstQuietFrameAndStartsOnDeflection) {
  auto* stats = hero.GetComponent<MovementStatsHandler>();
  int started = 0, stopped = 0;
  auto a = stats->MovementStarted.Subscribe([&] { ++started; });
  auto b = stats->MovementStopped.Subscribe([&] { ++stopped; });
  fx.Frames(3);
  // The car has not moved yet, but its first still frame counts as a stop. The other two frames
  // must not repeat it.
  EXPECT_EQ(stopped, 1);
  EXPECT_TRUE(stats->IsStopped());
  Press(0, 0.02f);
  fx.Frames(2);
  EXPECT_EQ(started, 0) << "0.03 or less counts as still";
  // Passing the threshold raises the start, not the press itself: the earlier Press(0, 0.02f)
  // raised PointerDown too and started nothing.
  Press(0, 0.5f);
  fx.Frames(2);
  EXPECT_EQ(started, 1);
  Release();
  fx.Frames(2);
  EXPECT_EQ(stopped, 2);
}

}  // namespace
}  // namespace wildcat
