/*
 * Loads the real HUD template and checks that its cash panel shows the balance given through
 * LoadProgress, then updates its text within the very call that adds or takes cash.
 */
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/UI/HUD/Cash/CashPanel.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

TEST(CashPanel, ShowsTheBalanceFromTheStartAndFollowsEveryChange) {
  test::EngineFixture fx;
  auto config = fx.engine().resources().Load<UpgradesConfig>("Configs/UpgradesConfig");
  PlayerProgress progress("Level1", *config);
  progress.CashData.CashCount = 1250;
  auto* hud = wc::TemplateRef<>("HUD/HUD").Instantiate();
  auto* panel = hud->GetComponentInChildren<CashPanel>();
  ASSERT_NE(panel, nullptr);
  panel->LoadProgress(progress);
  fx.Frames(1);
  auto* text = hud->transform().Find("CashPanel/CashText")->gameObject().GetComponent<wc::Text>();
  EXPECT_EQ(text->text(), "1250") << "a plain integer";
  progress.CashData.AddCash(5);
  EXPECT_EQ(text->text(), "1255");
  // Takes more than the 1255 there is: the balance shown stops at 0 instead of going to -745.
  progress.CashData.TakeCash(2000);
  EXPECT_EQ(text->text(), "0");
}

}  // namespace
}  // namespace wildcat
