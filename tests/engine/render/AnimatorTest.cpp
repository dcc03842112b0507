#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// An animator on a root with a "Body" child and a "Lever" child, loaded from data.
class AnimatorTest : public testing::Test {
 protected:
  wc::Animator& Load(const std::string& animatorFields) {
    assets.Write("Scenes/A.json", R"({"objects": [{"name": "Root", "components": [{"type": "Animator", )" + animatorFields +
                                      R"(}], "children": [{"name": "Body", "position": [0, 1, 0]},
                                                          {"name": "Lever", "rotation": [0, 0, -30]}]}]})");
    env = std::make_unique<wildcat::test::EngineFixture>(assets.Path());
    EXPECT_TRUE(env->engine().LoadSceneNow("A"));
    auto* a = env->engine().FindObjectOfType<wc::Animator>();
    EXPECT_TRUE(a);
    body = a->transform().Find("Body");
    lever = a->transform().Find("Lever");
    return *a;
  }
  wildcat::test::TempDir assets;
  std::unique_ptr<wildcat::test::EngineFixture> env;
  wc::Transform* body = nullptr;
  wc::Transform* lever = nullptr;
};

TEST(AnimatorHash, IsStableAndTellsNamesApart) {
  EXPECT_EQ(wc::Animator::StringToHash("Speed"), wc::Animator::StringToHash(std::string("Speed")));
  EXPECT_NE(wc::Animator::StringToHash("Speed"), wc::Animator::StringToHash("speed"));
  // Ids are part of saved data and tests: they must not change between builds.
  EXPECT_EQ(wc::Animator::StringToHash(""), int32_t(2166136261u));
}

TEST_F(AnimatorTest, ATriggerPlaysAOneShotSquashThatReturnsToRest) {
  auto& a = Load(R"("clips": [{"kind": "squash", "parameter": "Hit", "target": "Body", "duration": 0.4, "amount": 0.3}])");
  env->Frames(3);
  EXPECT_EQ(body->localScale(), wc::Vec3(1));
  a.SetTrigger("Hit");
  env->Seconds(0.1);
  EXPECT_LT(body->localScale().y, 0.9f) << "squashed";
  EXPECT_GT(body->localScale().x, 1.05f);
  env->Seconds(0.2);
  EXPECT_GT(body->localScale().y, 1.0f) << "then stretched";
  env->Seconds(0.2);
  EXPECT_EQ(body->localScale(), wc::Vec3(1));
  EXPECT_EQ(body->localPosition(), wc::Vec3(0, 1, 0)) << "a scale clip leaves the position alone";
}

TEST_F(AnimatorTest, ResetTriggerCancelsATriggerNotYetSeen) {
  auto& a = Load(R"("clips": [{"kind": "bounce", "parameter": "Hop", "target": "Body", "offset": [0, 1, 0]}])");
  env->Frames(1);
  a.SetTrigger("Hop");
  a.ResetTrigger("Hop");
  env->Seconds(0.1);
  EXPECT_EQ(body->localPosition(), wc::Vec3(0, 1, 0));
  a.SetTrigger(wc::Animator::StringToHash("Hop"));
  env->Seconds(0.15);
  EXPECT_GT(body->localPosition().y, 1.5f);
}

TEST_F(AnimatorTest, ABoolEasesALeverBetweenItsRotations) {
  auto& a = Load(R"("clips": [{"kind": "rotate", "parameter": "is_activated", "target": "Lever", "duration": 0.5,
                               "from": [0, 0, -30], "to": [0, 0, 30]}])");
  env->Frames(2);
  auto roll = [&] { return wc::DeltaAngle(0, lever->localEulerAngles().z); };
  EXPECT_NEAR(roll(), -30, 0.1f);
  a.SetBool("is_activated", true);
  EXPECT_TRUE(a.GetBool("is_activated"));
  env->Seconds(0.25);
  EXPECT_GT(roll(), -25);
  EXPECT_LT(roll(), 25);
  env->Seconds(0.35);
  EXPECT_NEAR(roll(), 30, 0.1f);
  a.SetBool("is_activated", false);
  env->Seconds(0.6);
  EXPECT_NEAR(roll(), -30, 0.1f);
}

TEST_F(AnimatorTest, AFloatScalesALoopingBobFromStillToFull) {
  auto& a = Load(R"("parameters": [{"name": "Speed", "type": "float", "value": 0}],
                    "clips": [{"kind": "bob", "parameter": "Speed", "target": "Body", "amplitude": 0.2, "frequency": 2, "smoothing": 0}])");
  float lo = 10, hi = -10;
  for (int i = 0; i < 30; ++i) {
    env->Frames(1);
    lo = std::min(lo, body->localPosition().y);
    hi = std::max(hi, body->localPosition().y);
  }
  EXPECT_FLOAT_EQ(lo, 1);
  EXPECT_FLOAT_EQ(hi, 1);
  a.SetFloat("Speed", 1);
  EXPECT_EQ(a.GetFloat("Speed"), 1);
  for (int i = 0; i < 30; ++i) {
    env->Frames(1);
    lo = std::min(lo, body->localPosition().y);
    hi = std::max(hi, body->localPosition().y);
  }
  EXPECT_NEAR(hi, 1.2f, 0.02f);
  EXPECT_NEAR(lo, 0.8f, 0.02f);
}

TEST_F(AnimatorTest, AnUnboundSpinTurnsAtItsSpeedAndADisabledAnimatorHoldsItsPose) {
  auto& a = Load(R"("clips": [{"kind": "spin", "target": "Body", "axis": [0, 1, 0], "speed": 90}])");
  env->Seconds(1.0);
  EXPECT_NEAR(body->localEulerAngles().y, 90, 1.0f);
  a.SetEnabled(false);
  wc::Quat held = body->localRotation();
  env->Seconds(0.5);
  EXPECT_EQ(body->localRotation(), held);
  a.SetEnabled(true);
  env->Seconds(0.5);
  EXPECT_NEAR(body->localEulerAngles().y, 135, 1.0f);
}

TEST_F(AnimatorTest, ClipsOnOneTargetCombine) {
  Load(R"("clips": [{"kind": "move", "parameter": "Up", "target": "Body", "from": [0, 1, 0], "to": [0, 3, 0], "duration": 0},
                    {"kind": "spin", "target": "Body", "speed": 180},
                    {"kind": "pulse", "parameter": "Pop", "target": "Body"}])");
  auto& a = *env->engine().FindObjectOfType<wc::Animator>();
  a.SetBool("Up", true);
  a.SetTrigger("Pop");
  env->Seconds(0.1);
  EXPECT_NEAR(body->localPosition().y, 3, 1e-4f);
  EXPECT_GT(body->localScale().x, 1.0f);
  EXPECT_GT(body->localEulerAngles().y, 5.0f);
}

TEST_F(AnimatorTest, WrongUseIsReportedOnceAndIgnored) {
  auto& a = Load(R"("parameters": [{"name": "Open", "type": "bool"}],
                    "clips": [{"kind": "rotate", "parameter": "Open", "target": "Lever", "to": [0, 90, 0]}])");
  wc::ScopedReportCapture reports;
  a.SetFloat("Nope", 1);
  a.SetFloat("Nope", 2);
  a.SetFloat("Open", 1);
  EXPECT_EQ(reports.Reports().size(), 2u);
  EXPECT_TRUE(reports.Has("render.animator_unknown_parameter"));
  EXPECT_FALSE(a.GetBool("Open"));
  EXPECT_FALSE(a.HasParameter("Nope"));
  EXPECT_TRUE(a.HasParameter("Open"));
}

TEST_F(AnimatorTest, BadClipsAreReportedAndSwitchedOff) {
  struct Case {
    const char* clips;
    const char* id;
  };
  const Case cases[] = {
      {R"([{"kind": "squash", "parameter": "Hit", "target": "Nowhere"}])", "render.animator_missing_target"},
      {R"([{"kind": "squash", "target": "Body"}])", "render.animator_bad_clip"},
      {R"([{"kind": "squash", "parameter": "X", "target": "Body"}, {"kind": "bob", "parameter": "X", "target": "Body"}])",
       "render.animator_bad_clip"},
      {R"([{"kind": "swing", "target": "Body", "axis": [0, 0, 0]}])", "render.animator_bad_clip"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.clips);
    wc::ScopedReportCapture reports;
    Load(std::string(R"("clips": )") + k.clips);
    EXPECT_TRUE(reports.Has(k.id));
    env->Seconds(0.3);
    EXPECT_EQ(body->localPosition(), wc::Vec3(0, 1, 0));
  }
  wc::ScopedReportCapture reports;
  Load(R"("parameters": [{"name": "P", "type": "integer"}], "clips": [])");
  EXPECT_TRUE(reports.Has("render.animator_bad_parameter"));
}

TEST_F(AnimatorTest, ConfigureFromCodeTakesTheCurrentPoseAsRest) {
  auto& a = Load(R"("clips": [])");
  body->SetLocalPosition({0, 2, 0});
  wc::AnimatorClip hop;
  hop.kind = wc::AnimatorClipKind::bounce;
  hop.parameter = "Hop";
  hop.target = "Body";
  a.Configure({}, {hop});
  a.SetTrigger("Hop");
  env->Seconds(0.15);
  EXPECT_GT(body->localPosition().y, 2.1f);
  env->Seconds(0.5);
  EXPECT_EQ(body->localPosition(), wc::Vec3(0, 2, 0));
}

TEST_F(AnimatorTest, AnInstantiatedCopyAnimatesItsOwnChildren) {
  auto& a = Load(R"("clips": [{"kind": "bounce", "parameter": "Hop", "target": "Body"}])");
  auto& copy = wc::Instantiate(a.gameObject());
  auto* b = copy.GetComponent<wc::Animator>();
  ASSERT_TRUE(b);
  wc::Transform* copyBody = copy.transform().Find("Body");
  env->Frames(1);
  b->SetTrigger("Hop");
  env->Seconds(0.15);
  EXPECT_GT(copyBody->localPosition().y, 1.1f);
  EXPECT_EQ(body->localPosition(), wc::Vec3(0, 1, 0));
}

}  // namespace
