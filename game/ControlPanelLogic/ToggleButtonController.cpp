/*
 * Passes the control panel UI's mining events on to the lever's animator as one bool. Initialize
 * makes the subscriptions, and SetActivated does nothing without an animator.
 */
#include "game/ControlPanelLogic/ToggleButtonController.h"

#include "engine/render/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "game/UI/HUD/Control/ControlPanelUI.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ToggleButtonController);

const int ToggleButtonController::IS_ACTIVATED = wc::Animator::StringToHash("is_activated");

void ToggleButtonController::VisitFields(wc::FieldVisitor& v) { v("_toggleButtonAnimator", _toggleButtonAnimator); }

void ToggleButtonController::Initialize(ControlPanelUI* controlPanelUI) {
  _controlPanelUI = controlPanelUI;
  // Released before the null test, so a second Initialize can't leave the lever following two
  // panels, and a null one detaches it.
  _activated.Reset();
  _deactivated.Reset();
  if (!controlPanelUI) return;
  _activated = controlPanelUI->MiningSystemActivated.Subscribe([this] { SetActivated(true); });
  _deactivated = controlPanelUI->MiningSystemDeactivated.Subscribe([this] { SetActivated(false); });
}

void ToggleButtonController::SetActivated(bool on) {
  if (_toggleButtonAnimator) _toggleButtonAnimator->SetBool(IS_ACTIVATED, on);
}

}  // namespace wildcat
