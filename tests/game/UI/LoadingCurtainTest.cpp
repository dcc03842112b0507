// The loading curtain on its real template: hidden, nothing of it stays over the level.
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "game/Logic/LoadingCurtain.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

TEST(LoadingCurtain, HidingLeavesNothingOfTheCardBehindAndShowingBringsItBack) {
  test::EngineFixture fx;
  auto* curtain = wc::TemplateRef<LoadingCurtain>("Curtain/LoadingCurtain").Instantiate();
  ASSERT_NE(curtain, nullptr);
  wc::GameObject& image = curtain->transform().Find("Image")->gameObject();
  auto* group = image.GetComponent<wc::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  const float t = curtain->TimeToToggle();
  fx.Frames(1);
  curtain->Hide();
  fx.Seconds(0.5 * t);
  EXPECT_LT(group->alpha(), 0.3f) << "by half way it is mostly see-through";
  fx.Seconds(0.35 * t);  // the moment the level shows, in the first run
  EXPECT_LT(group->alpha(), 0.05f) << "what is left of the card cannot be seen";
  fx.Seconds(0.25 * t);
  EXPECT_FALSE(image.activeSelf()) << "and once it is gone it is off";
  EXPECT_FALSE(curtain->IsShown());

  bool called = false;
  curtain->Show([&] { called = true; });
  EXPECT_TRUE(image.activeSelf());
  EXPECT_EQ(group->alpha(), 1.0f) << "it grows back opaque";
  fx.Seconds(t + 0.1);
  EXPECT_TRUE(called);
  EXPECT_NEAR(image.transform().localScale().x, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace wildcat
