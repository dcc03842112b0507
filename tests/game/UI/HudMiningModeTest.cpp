// The HUD in driving and mining mode, and the mining controls' rules, on the real templates.
#include "engine/platform/Haptics.h"
#include "game/MiningLogic/CameraLogic/MiningCamera.h"
#include "game/MiningLogic/FuelDecreaseController.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorToolsToggleController.h"
#include "game/UI/HUD/Control/JoystickHandler.h"
#include "game/UI/HUD/Fuel/FuelCountPanel.h"
#include "tests/game/Mining/MiningFixture.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

// Drives the switch, the arm, the fuel and the HUD together through the mining fixture and checks
// how they answer one another. Enter and Leave change between driving and mining; a press of the
// toggle sets the arm moving, and UntilArmStill waits that out before another press can count. The
// current mine's fuel record governs the switch as well: when empty it refuses to turn on, and
// running out turns it off. Simulated time passes before a check wherever something moves
// gradually.
class HudMiningModeTest : public ::testing::Test, public test::MiningFixture {};

TEST_F(HudMiningModeTest, EachPanelFollowsTheMode) {
  struct Row {
    const char* element;
    // A function and not a stored value, so the element is asked again at each of the three
    // moments.
    std::function<bool(HudMiningModeTest&)> shown;
    bool atStart, mining, driving;
  };
  const Row rows[] = {
      {"car joystick", [](auto& t) { return t.Shown("JoystickPanel/JoystickHolder"); }, true, false, true},
      {"mining controls", [](auto& t) { return t.Shown("ControlPanelUI/MiningControls"); }, false, true, false},
      {"fuel gauge", [](auto& t) { return t.Shown("FuelCountPanel/FuelGauge"); }, false, true, false},
      {"control desk", [](auto& t) { return t.DeskShown(); }, false, true, false},
      {"cash counter", [](auto& t) { return t.Shown("CashPanel"); }, true, true, true},
  };
  // The second argument points at one of the bool columns of Row, so the same loop serves every
  // moment.
  auto check = [&](const char* when, bool Row::*expected) {
    for (const Row& r : rows) EXPECT_EQ(r.shown(*this), r.*expected) << r.element << " " << when;
  };
  check("at start", &Row::atStart);
  Enter();
  check("in mining mode", &Row::mining);
  Leave();
  check("back to driving", &Row::driving);
}

TEST_F(HudMiningModeTest, TheFuelGaugeShowsTheMinedMinesRecordAndFollowsIt) {
  // Filled before entering, so the gauge has to pick up this mine's own record: 37.9 / 50 = 0.758.
  FuelData& fuel = progress.FuelsData.GetFuelData(MineType::Mine2);
  fuel.MaxFuelCount = 50;
  fuel.CurrentFuelCount = 37.9f;
  Enter(MineType::Mine2);
  auto* text = hud.transform().Find("FuelCountPanel/FuelGauge/FuelText")->gameObject().GetComponent<wc::Text>();
  auto* fill = hud.transform().Find("FuelCountPanel/FuelGauge/Bar/Fill")->gameObject().GetComponent<wc::Image>();
  EXPECT_EQ(text->text(), "75%") << "75.8 % truncated";
  fx.Seconds(0.15);
  EXPECT_NEAR(fill->fillAmount(), 0.758f, 1e-4f) << "the bar glides there in 0.1 s";
  // Leaves 25 of 50. The text must follow at once, with no time passing, unlike the bar.
  fuel.DecreaseFuel(12.9f);
  EXPECT_EQ(text->text(), "50%");
  Leave();
  EXPECT_EQ(hud.FuelCountPanel()->BoundFuelData(), nullptr) << "unbound in driving mode";
  // This empties the record, so a gauge that was still bound would show 0%.
  fuel.DecreaseFuel(25);
  EXPECT_EQ(text->text(), "50%") << "a change while driving is not followed";
}

TEST_F(HudMiningModeTest, TheToggleIgnoresPressesWhileTheArmMovesAndNeedsFuel) {
  Enter();
  fx.Seconds(1);  // the drill grows out
  PressToggle();
  EXPECT_TRUE(controls.IsMiningSystemActivated());
  // The switch flips at the press, but the arm is only starting; it can be controlled once the
  // movement has ended.
  EXPECT_TRUE(arm.IsActivationProcess());
  EXPECT_FALSE(Shown("ControlPanelUI/MiningControls/Exit")) << "hidden as soon as the arm starts down";
  PressToggle();
  EXPECT_TRUE(controls.IsMiningSystemActivated()) << "ignored while the arm is lowering";
  UntilArmStill();
  EXPECT_TRUE(arm.CanToControl());
  // Gives the desk's lever time to follow the switch.
  fx.Seconds(0.3);
  EXPECT_TRUE(DeskLeverOn());
  PressToggle();
  EXPECT_FALSE(controls.IsMiningSystemActivated()) << "after the movement a press switches it off";
  EXPECT_FALSE(Shown("ControlPanelUI/MiningControls/Exit")) << "still hidden while the arm rises";
  UntilArmStill();
  EXPECT_TRUE(Shown("ControlPanelUI/MiningControls/Exit"));
  fx.Seconds(0.3);
  EXPECT_FALSE(DeskLeverOn());

  // Emptied while the arm is up and still, so only the lack of fuel can be what stops the next
  // press.
  mining.CurrentFuelData()->SetCurrentFuelCount(0);
  PressToggle();
  EXPECT_FALSE(controls.IsMiningSystemActivated()) << "no fuel, no drilling";
  EXPECT_FALSE(arm.IsActivationProcess());
  fx.Seconds(0.3);
  EXPECT_FALSE(DeskLeverOn()) << "the desk's lever stays off";
  // Less than one whole unit, so a check on a truncated count would refuse it.
  mining.CurrentFuelData()->SetCurrentFuelCount(0.4f);
  PressToggle();
  EXPECT_TRUE(controls.IsMiningSystemActivated()) << "any fuel above 0 will do";
}

TEST_F(HudMiningModeTest, SwitchingOnShakesTheMiningCameraAndBuzzesOnce) {
  Enter();
  fx.Seconds(1);
  wc::Transform& camera = mining.GetMiningCamera()->transform();
  // Taken before the press, as the reference for both the shake and the return to rest.
  wc::Quat rest = camera.localRotation();
  // Cleared after entering, so that only the switch's own buzz is counted.
  wc::Haptics::ClearRecord();
  PressToggle();
  ASSERT_EQ(wc::Haptics::Played().size(), 1u);
  EXPECT_EQ(wc::Haptics::Played()[0].pattern, wc::Haptics::Pattern::Warning);
  fx.Seconds(0.1);
  EXPECT_GT(wc::Angle(camera.localRotation(), rest), 0.05f) << "shaking";
  fx.Seconds(0.5);
  EXPECT_LT(wc::Angle(camera.localRotation(), rest), 1e-3f) << "back at rest after the shake";
  UntilArmStill();
  PressToggle();
  EXPECT_FALSE(controls.IsMiningSystemActivated());
  fx.Seconds(0.1);
  // The record has not been cleared since the first press, so one entry covers both presses.
  EXPECT_EQ(wc::Haptics::Played().size(), 1u) << "switching off does not buzz";
  EXPECT_LT(wc::Angle(camera.localRotation(), rest), 1e-3f) << "nor shake";
}

TEST_F(HudMiningModeTest, RunningDryWhileDrillingRaisesTheArmAndShowsTheExitAgain) {
  Enter();
  fx.Seconds(1);
  // Enough to outlast the lowering, since the counter below subscribes only after it, yet little
  // enough to be gone within the three seconds that follow.
  mining.CurrentFuelData()->SetCurrentFuelCount(2);
  PressToggle();
  UntilArmStill();
  int deactivated = 0;
  wc::Subscription s = controls.MiningSystemDeactivated.Subscribe([&] { ++deactivated; });
  fx.Seconds(3);
  // Exactly 0: the last decrease has to stop at empty and not run below it.
  EXPECT_EQ(mining.CurrentFuelData()->CurrentFuelCount, 0);
  EXPECT_EQ(deactivated, 1) << "the switch turns off once";
  EXPECT_FALSE(controls.IsMiningSystemActivated());
  // Nobody presses the toggle here; the arm rises because the switch went off by itself.
  UntilArmStill();
  EXPECT_EQ(arm.CurrentArmState(), Manipulator::ArmState::Raised);
  EXPECT_TRUE(Shown("ControlPanelUI/MiningControls/Exit"));
  fx.Seconds(0.3);
  EXPECT_FALSE(DeskLeverOn());
}

TEST_F(HudMiningModeTest, LeavingAndEnteringLeaveTheSwitchAsItWas) {
  Enter();
  // Called directly, so the switch is on without a press, and Leave comes before any time has
  // passed.
  controls.Activate();  // the unguarded switch
  Leave();
  Enter();
  EXPECT_TRUE(controls.IsMiningSystemActivated());
}

}  // namespace
}  // namespace wildcat
