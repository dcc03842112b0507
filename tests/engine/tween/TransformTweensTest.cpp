// Tweens of transforms on the fixed 1/30 s clock: where moves, scales and rotations land, paths
// and their facing, and punches and shakes of the rotation.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tweens.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using wc::Quat;
using wc::Transform;
using wc::Vec3;
namespace Tweens = wc::Tweens;

// Compares by component, for poses reached by interpolation. Where a tween has ended, the tests
// mostly use exact equality instead, since it must land on its target and not merely near it.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTweensTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so the clock, the objects and the
  // running tweens start afresh.
  wildcat::test::EngineFixture fx{wildcat::test::RealAssets(), false};
  // The returned transform belongs to the engine's object, so the reference is good until that
  // object is destroyed.
  Transform& Make(const char* name, Transform* parent = nullptr) {
    return fx.engine().CreateObject(name, parent).transform();
  }
};

TEST_F(TransformTweensTest, EachTweenLandsOnItsTargetAndLeavesTheRestAlone) {
  struct Case {
    const char* name;
    std::function<void(Transform&)> tween;
    std::function<void(Transform&)> check;
  };
  // The Rotate case captures this by reference, so it has to be declared before the list and
  // outlive it.
  const Quat turned = wc::Euler(10, 80, 0);
  std::vector<Case> cases = {
      {"Move", [](Transform& t) { Tweens::Move(t, Vec3(1, 2, 3), 0.5f); },
       [](Transform& t) { EXPECT_EQ(t.position(), Vec3(1, 2, 3)); }},
      {"MoveX", [](Transform& t) { Tweens::MoveX(t, 4, 0.5f); },
       [](Transform& t) { EXPECT_EQ(t.position(), Vec3(4, 5, 0)); }},
      {"LocalMove", [](Transform& t) { Tweens::LocalMove(t, Vec3(1, 0, 0), 0.5f); },
       [](Transform& t) {
         EXPECT_EQ(t.localPosition(), Vec3(1, 0, 0));
         EXPECT_EQ(t.position(), Vec3(1, 5, 0));
       }},
      {"LocalMoveZ", [](Transform& t) { Tweens::LocalMoveZ(t, -2, 0.5f); },
       [](Transform& t) { EXPECT_EQ(t.localPosition(), Vec3(0, 0, -2)); }},
      {"Scale", [](Transform& t) { Tweens::Scale(t, 0.25f, 0.5f); },
       [](Transform& t) { EXPECT_EQ(t.localScale(), Vec3(0.25f)); }},
      {"ScaleX", [](Transform& t) { Tweens::ScaleX(t, 3, 0.5f); },
       [](Transform& t) { EXPECT_EQ(t.localScale(), Vec3(3, 1, 1)); }},
      {"Rotate", [&](Transform& t) { Tweens::Rotate(t, turned, 0.5f); },
       [&](Transform& t) { EXPECT_LT(wc::Angle(t.rotation(), turned), 0.05f); }},
      {"LocalRotate (Euler)", [](Transform& t) { Tweens::LocalRotate(t, Vec3(0, 0, 45), 0.5f); },
       [](Transform& t) { EXPECT_LT(wc::Angle(t.localRotation(), wc::Euler(0, 0, 45)), 0.05f); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& parent = Make("parent");
    // The raised parent tells world from local space. MoveX to 4 must keep the world height and
    // end at (4, 5, 0), while LocalMove to (1, 0, 0) ends at (1, 5, 0) in the world.
    parent.SetPosition(Vec3(0, 5, 0));
    Transform& t = Make("child", &parent);
    c.tween(t);
    // A tween counts as running from the moment it is made, before a frame has moved it.
    EXPECT_TRUE(Tweens::IsTweening(t));
    // 15 frames of 1/30 s are exactly the 0.5 s each case asks for, so the landing and the release
    // are both checked in the frame where they are due.
    fx.Frames(15);
    c.check(t);
    EXPECT_FALSE(Tweens::IsTweening(t));
    wc::Destroy(parent.gameObject());
    fx.Frames(1);
  }
}

TEST_F(TransformTweensTest, RotationsTakeTheShortWayRound) {
  Transform& t = Make("turn");
  t.SetRotation(wc::Euler(0, 170, 0));
  // From 170 to -170 degrees is 20 degrees through 180 or 340 through 0. The linear ease makes the
  // halfway figure easy to work out: 8 of 15 frames turn 10.7 degrees, to about 180.7, well inside
  // the 5 allowed. The long way would be near -11.
  Tweens::Rotate(t, wc::Euler(0, -170, 0), 0.5f).SetEase(wc::Ease::Linear);
  fx.Frames(8);  // just past half way: close to 180, not to 0
  EXPECT_LT(wc::Angle(t.rotation(), wc::Euler(0, 180, 0)), 5.0f);
  fx.Frames(7);
  EXPECT_LT(wc::Angle(t.rotation(), wc::Euler(0, -170, 0)), 0.05f);
}

TEST_F(TransformTweensTest, KillByTransformFindsItsTweens) {
  Transform& t = Make("k");
  Transform& other = Make("other");
  // Two tweens of different properties share this transform, so the kill below must return 2 and
  // leave the tween of the other object running.
  Tweens::Move(t, Vec3(1, 0, 0), 0.5f);
  Tweens::Scale(t, 2.0f, 0.5f);
  Tweens::Move(other, Vec3(1, 0, 0), 0.5f);
  fx.Frames(3);
  EXPECT_EQ(Tweens::Kill(t), 2);
  EXPECT_FALSE(Tweens::IsTweening(t));
  EXPECT_TRUE(Tweens::IsTweening(other));
}

// --- paths --------------------------------------------------------------------------------------

TEST_F(TransformTweensTest, APathRunsThroughItsPointsFacingAheadAlongIt) {
  Transform& t = Make("walker");
  // Forward along +z, then right along +x, then climbing: 10 + 10 + 10 long.
  std::vector<Vec3> points = {{0, 0, 10}, {10, 0, 10}, {10, 10, 10}};
  // The path begins at the object's own position, which is not in the list, so three points make
  // three legs. The look-ahead is a fraction of the whole length, here 0.3 of 30 units. At a
  // linear 30 units in 90 frames, the stops after 15, 45, 75 and 90 frames lie 5, 15, 25 and 30
  // units along.
  Tweens::Path(t, points, 3.0f, {.lookAhead = 0.01f}).SetEase(wc::Ease::Linear);
  fx.Frames(15);  // a sixth of the way: half way down the first leg
  ExpectNear(t.position(), Vec3(0, 0, 5));
  ExpectNear(t.forward(), Vec3(0, 0, 1));
  fx.Frames(30);  // half way down the second leg
  ExpectNear(t.position(), Vec3(5, 0, 10));
  ExpectNear(t.forward(), Vec3(1, 0, 0));
  fx.Frames(30);  // climbing: the object pitches up with the path
  ExpectNear(t.position(), Vec3(10, 5, 10));
  ExpectNear(t.forward(), Vec3(0, 1, 0));
  fx.Frames(15);
  // Exact, because the end of the path is the last point itself. At that point no path is left to
  // look along, so the facing must be kept from the last leg.
  EXPECT_EQ(t.position(), Vec3(10, 10, 10));
  ExpectNear(t.forward(), Vec3(0, 1, 0));  // the last stretch's direction
}

TEST_F(TransformTweensTest, ALongerLookAheadTurnsBeforeTheCorner) {
  // Just before the corner of an L, a tenth of the path ahead is already round it.
  for (float ahead : {0.01f, 0.1f}) {
    SCOPED_TRACE(ahead);
    Transform& t = Make("l");
    // The path is 20 long, so the two look-aheads are 0.2 and 2 units. After 28 of 60 frames the
    // object has gone 9.33: the short one still ends on the first leg, while the long one reaches
    // 1.33 past the corner. Seen from 0.67 before it, that point lies in a direction with x of
    // about 0.89.
    Tweens::Path(t, {{0, 0, 10}, {10, 0, 10}}, 2.0f, {.lookAhead = ahead}).SetEase(wc::Ease::Linear);
    fx.Frames(28);  // 0.4667 of the way: 0.67 short of the corner
    Vec3 f = t.forward();
    if (ahead < 0.05f) {
      ExpectNear(f, Vec3(0, 0, 1));
    } else {
      EXPECT_GT(f.x, 0.5f);
    }
    wc::Destroy(t.gameObject());
  }
}

TEST_F(TransformTweensTest, AnEmptyPathCompletesAtOnceAndOnePointIsAStraightMove) {
  Transform& idle = Make("idle");
  Transform& one = Make("one");
  idle.SetPosition(Vec3(1, 1, 1));
  int idleDone = 0;
  Quat before = one.rotation();
  // With no points there is nothing to travel, so completion comes in the first frame despite the
  // duration of one second, and the callback still runs exactly once.
  Tweens::Path(idle, {}, 1.0f, {.lookAhead = 0.1f}).OnComplete([&] { ++idleDone; });
  // No options are passed, so the object moves without being turned.
  Tweens::Path(one, {{0, 0, 4}}, 0.5f);
  fx.Frames(1);
  EXPECT_EQ(idleDone, 1);
  EXPECT_EQ(idle.position(), Vec3(1, 1, 1));
  fx.Frames(14);
  EXPECT_EQ(one.position(), Vec3(0, 0, 4));
  EXPECT_EQ(one.rotation(), before);  // no look-ahead: rotation untouched
}

TEST_F(TransformTweensTest, BadPathInputIsReportedAndTheRestStillRuns) {
  Transform& t = Make("bad");
  wc::ScopedReportCapture capture;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Two faults in one call: a point that is not a number and a look-ahead far beyond the whole
  // path. The bad point is dropped, and the move still ends at the good one on time.
  Tweens::Path(t, {{nan, 0, 0}, {0, 0, 2}}, 0.5f, {.lookAhead = 4.0f});
  fx.Frames(15);
  EXPECT_TRUE(capture.Has("tween.bad_path_point"));
  EXPECT_TRUE(capture.Has("tween.bad_look_ahead"));
  EXPECT_EQ(t.position(), Vec3(0, 0, 2));
}

// --- punch and shake ------------------------------------------------------------------------------

TEST_F(TransformTweensTest, PunchesAndShakesStayWithinTheirStrengthAndEndAtTheStart) {
  struct Case {
    const char* name;
    std::function<wc::TweenHandle(Transform&)> tween;
    // For three axes this is the sum of the parts, 5 + 10 + 5 = 20 degrees, as turns made one
    // after another cannot add up to more than their angles together.
    float strength;  // the largest angle allowed away from the start
    // Guards against a tween that passes the upper bound by hardly moving at all.
    float least;     // the widest swing must reach at least this far
  };
  std::vector<Case> cases = {
      {"punch", [](Transform& t) { return Tweens::PunchRotation(t, Vec3(0, 0, 20), 0.5f, 4, 1.0f); }, 20, 15},
      {"stiff punch", [](Transform& t) { return Tweens::PunchRotation(t, Vec3(15, 0, 0), 0.5f, 6, 0.0f); }, 15, 8},
      {"shake, fading", [](Transform& t) { return Tweens::ShakeRotation(t, 0.5f, Vec3(0, 0, 12), 8, 90, true); }, 12, 7},
      {"shake, 3 axes",
       [](Transform& t) { return Tweens::ShakeRotation(t, 1.0f, Vec3(5, 10, 5), 12, 180, false); }, 20, 3},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& t = Make("shaken");
    // A start other than the identity shows that the swings are added to the pose the object had,
    // and that this pose is what it returns to.
    const Quat start = wc::Euler(0, 30, 0);
    t.SetLocalRotation(start);
    auto h = c.tween(t);
    float widest = 0;
    // Runs one frame at a time until the tween is released, so the bound is checked on each pose a
    // frame leaves behind. The 0.01 allows for rounding in the angle.
    while (h.IsActive()) {
      fx.Frames(1);
      float a = wc::Angle(start, t.localRotation());
      EXPECT_LE(a, c.strength + 0.01f);
      widest = std::max(widest, a);
    }
    // Exact: the start rotation must be put back, not just approached.
    EXPECT_EQ(t.localRotation(), start);
    EXPECT_GE(widest, c.least) << "barely moved";
    wc::Destroy(t.gameObject());
  }
}

TEST_F(TransformTweensTest, APunchSwingsBackPastTheStartByItsElasticity) {
  struct Case {
    float elasticity;
    float backSwing;  // the largest swing the other way, as a part of the punch
  };
  // With elasticity 0 the limits below are both 0, so the roll may not cross the start. With 0.5
  // the back swing of a 20 degree punch must reach between 6 and 10 degrees.
  for (Case c : {Case{0.0f, 0.0f}, Case{0.5f, 0.5f}}) {
    SCOPED_TRACE(c.elasticity);
    Transform& t = Make("punched");
    auto h = Tweens::PunchRotation(t, Vec3(0, 0, 20), 1.0f, 2, c.elasticity);
    float forward = 0, back = 0;
    while (h.IsActive()) {
      fx.Frames(1);
      // Turns the Euler angle into a signed one around 0, so that 350 is read as -10. Without this
      // a backward swing would count as a huge forward one.
      float roll = wc::DeltaAngle(0, t.localEulerAngles().z);
      forward = std::max(forward, roll);
      back = std::max(back, -roll);
    }
    EXPECT_NEAR(forward, 20.0f, 1.0f);
    // The backward swings come after the first, so the fading envelope shrinks them a little.
    EXPECT_LE(back, 20.0f * c.backSwing + 0.01f);
    EXPECT_GE(back, 20.0f * c.backSwing * 0.6f);
    wc::Destroy(t.gameObject());
  }
}

TEST_F(TransformTweensTest, ASeededShakeRepeatsExactly) {
  auto run = [&] {
    // Seeded inside the lambda, before the shake is made, so both runs draw the same random
    // numbers. The pose at the start is the same too, as each run has a new object.
    wc::Random::InitState(42);
    Transform& t = Make("shake");
    Tweens::ShakeRotation(t, 0.5f, Vec3(10, 10, 0), 10, 90, true);
    std::vector<Quat> trace;
    // 15 frames cover the full 0.5 s, so the comparison takes in the fade and the return to the
    // start.
    for (int i = 0; i < 15; ++i) {
      fx.Frames(1);
      trace.push_back(t.localRotation());
    }
    wc::Destroy(t.gameObject());
    return trace;
  };
  EXPECT_EQ(run(), run());
}

TEST_F(TransformTweensTest, BadPunchAndShakeArgumentsAreReported) {
  Transform& punched = Make("punched");
  Transform& shaken = Make("shaken");
  wc::ScopedReportCapture capture;
  // No vibrato and an elasticity of 3 are two faults in one call, and both must be reported. The
  // shake goes on a second object so that neither tween disturbs the other's end pose.
  Tweens::PunchRotation(punched, Vec3(0, 10, 0), 0.5f, 0, 3.0f);
  Tweens::ShakeRotation(shaken, 0.5f, Vec3(0, 10, 0), 5, 400.0f);
  // The tweens need 15 frames; by 20 both must have ended on the start rotation, bad arguments or
  // not.
  fx.Frames(20);
  EXPECT_TRUE(capture.Has("tween.bad_vibrato"));
  EXPECT_TRUE(capture.Has("tween.bad_elasticity"));
  EXPECT_TRUE(capture.Has("tween.bad_randomness"));
  EXPECT_EQ(punched.localRotation(), wc::kIdentity);
  EXPECT_EQ(shaken.localRotation(), wc::kIdentity);
}

}  // namespace
