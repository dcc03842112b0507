// The 3D control desk on its real template: the knob's lean and the lever.
#include "engine/render/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/render/Camera.h"
#include "game/ControlPanelLogic/ControlPanel.h"
#include "game/ControlPanelLogic/ControlPanelCamera.h"
#include "game/ControlPanelLogic/JoystickRotationUpdater.h"
#include "game/ControlPanelLogic/ToggleButtonController.h"
#include "game/UI/HUD/Control/ControlPanelUI.h"
#include "game/UI/HUD/Control/JoystickHandler.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

// Takes the desk from its real template and feeds it through a bare JoystickHandler and
// ControlPanelUI, so the knob and lever react to the same objects the player's input goes through.
// SetUp connects them, lets the desk start and hide itself, then shows it again as mining mode
// would. The camera test builds its own desk, because it counts frames from the moment the panel
// is shown.
class ControlPanelTest : public ::testing::Test {
 protected:
  test::EngineFixture fx{test::RealAssets(), false};
  wc::Engine& e = fx.engine();
  ControlPanel& desk = *wc::TemplateRef<ControlPanel>("ControlPanel/ControlPanel").Instantiate();
  JoystickHandler& stick = e.CreateObject("DragArea").AddComponent<JoystickHandler>();
  ControlPanelUI& ui = e.CreateObject("ControlPanelUI").AddComponent<ControlPanelUI>();
  JoystickRotationUpdater& knob = *desk.GetComponentInChildren<JoystickRotationUpdater>(true);
  ToggleButtonController& lever = *desk.GetComponentInChildren<ToggleButtonController>(true);
  wc::Animator& leverAnimator = *lever.GetComponent<wc::Animator>();

  void SetUp() override {
    knob.Initialize(&stick);
    lever.Initialize(&ui);
    fx.Frames(1);  // the desk hides itself as it starts; mining mode shows it
    EXPECT_FALSE(desk.PanelHolder()->activeSelf());
    desk.PanelHolder()->SetActive(true);
    fx.Frames(1);
  }
  // Measures one angle between whole rotations, so different Euler triples for the same pose still
  // compare as equal.
  float AngleTo(wc::Vec3 euler) { return wc::Angle(knob.transform().rotation(), wc::Euler(euler)); }
};

TEST_F(ControlPanelTest, TheKnobLeansThirtyDegreesTheWayTheFingerDragsAndStandsUpAgain) {
  // The template's resting pose need not be zero, so the expected lean is added to it.
  wc::Vec3 start = knob.StartRotation();
  // From (100, 100) to (103, 104) in y-up pixels: direction (0.6, 0.8).
  stick.PointerDownAt({100, 100});
  stick.DragTo({103, 104});
  fx.Seconds(0.2);
  // The 30 degrees are split by the drag's direction: 30 x 0.8 = 24 off x for the upward part and
  // 30 x 0.6 = 18 onto z for the part to the right.
  EXPECT_LT(AngleTo({start.x - 24, start.y, start.z + 18}), 0.05f);
  stick.PointerUp();
  fx.Seconds(0.2);
  EXPECT_LT(AngleTo(start), 0.05f) << "a released drag turns it back";
}

TEST_F(ControlPanelTest, TheLeverFollowsTheSwitch) {
  // Shows that the lever starts switched off, so the change below comes from Activate.
  EXPECT_FALSE(leverAnimator.GetBool(ToggleButtonController::IS_ACTIVATED));
  ui.Activate();
  EXPECT_TRUE(leverAnimator.GetBool("is_activated"));
  ui.Deactivate();
  EXPECT_FALSE(leverAnimator.GetBool("is_activated"));
}

TEST(ControlPanelCamera, DrawsOneFrameInFourAndKeepsItsImageOnScreenBetween) {
  test::EngineFixture fx{test::RealAssets(), false};
  auto& desk = *wc::TemplateRef<ControlPanel>("ControlPanel/ControlPanel").Instantiate();
  auto& rhythm = *desk.GetComponentInChildren<ControlPanelCamera>(true);
  auto& camera = *rhythm.GetComponent<wc::Camera>();
  fx.Frames(1);
  desk.PanelHolder()->SetActive(true);  // mining mode starts: the level's frames count from here
  std::vector<int> drawn;
  for (int frame = 1; frame <= 12; ++frame) {
    // Runs frame by frame, since a longer step would hide which of the frames were drawn.
    fx.Frames(1);
    if (rhythm.IsDrawingThisFrame()) drawn.push_back(frame);
    EXPECT_TRUE(camera.enabled()) << "a camera switched off would leave its part of the screen empty";
  }
  EXPECT_EQ(drawn, (std::vector<int>{4, 8, 12})) << "_perFrame 3";
  // Three frames skipped plus the one drawn make a period of 4, so 12 frames hold exactly three
  // drawings.
  EXPECT_EQ(camera.renderPeriod(), 4);
}

}  // namespace
}  // namespace wildcat
