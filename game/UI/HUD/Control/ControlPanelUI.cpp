/*
 * Turns presses on the mining buttons into events and follows the mining system to show or hide
 * the controls. Activate and Deactivate do not drive the arm themselves: they set the flag, redraw
 * the toggle and raise an event for listeners. In the other direction, the mining system's events
 * show and hide the panel, and the manipulator's events hide and restore the exit button or switch
 * the toggle off.
 */
#include "game/UI/HUD/Control/ControlPanelUI.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/UI/HUD/Control/JoystickHandler.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ControlPanelUI);

void ControlPanelUI::VisitFields(wc::FieldVisitor& v) {
  v("_panelHolder", _panelHolder);
  v("_exitFromManipulatorButton", _exitFromManipulatorButton);
  v("_toggleMiningButton", _toggleMiningButton);
  v("_joystickHandler", _joystickHandler);
  v.Optional("_toggleOnView", _toggleOnView);
  v.Optional("_toggleOffView", _toggleOffView);
}

void ControlPanelUI::Start() {
  if (_toggleMiningButton)
    _toggleClick = _toggleMiningButton->onClick.Subscribe([this] { OnClickByToggleMiningButton(); });
  if (_exitFromManipulatorButton)
    _exitClick = _exitFromManipulatorButton->onClick.Subscribe([this] { OnClickExitFromManipulatorButton(); });
  ShowToggleState();
  SetPanel(false);
}

void ControlPanelUI::SetMiningSystem(wildcat::MiningSystem* miningSystem) {
  _miningSystem = miningSystem;
  // Drops the handlers of the system set before, so a repeated call does not run them twice and a
  // null system simply detaches the panel.
  _miningSubscriptions.Clear();
  if (!miningSystem) return;
  _miningSubscriptions += miningSystem->Activated.Subscribe([this] { SetPanel(true); });
  _miningSubscriptions += miningSystem->Deactivated.Subscribe([this] { SetPanel(false); });
  // The manipulator is asked for once, so it has to exist by this call for the exit button and the
  // fuel cut-off to follow it.
  if (Manipulator* m = miningSystem->Manipulator()) {
    _miningSubscriptions += m->ManipulatorActivated.Subscribe([this] { SetExitButton(false); });
    _miningSubscriptions += m->ManipulatorDeactivated.Subscribe([this] { SetExitButton(true); });
    _miningSubscriptions += m->FuelRanOut.Subscribe([this] { Deactivate(); });
  }
}

void ControlPanelUI::Activate() {
  _isMiningSystemActivated = true;
  // The flag and the look change before the event, so a listener that reads
  // IsMiningSystemActivated sees the new state.
  ShowToggleState();
  MiningSystemActivated.Invoke();
}

void ControlPanelUI::Deactivate() {
  _isMiningSystemActivated = false;
  ShowToggleState();
  MiningSystemDeactivated.Invoke();
}

void ControlPanelUI::OnClickByToggleMiningButton() {
  Manipulator* manipulator = _miningSystem ? _miningSystem->Manipulator() : nullptr;
  // Presses while the arm is in its activation process are dropped, whichever way the toggle
  // stands.
  if (manipulator && manipulator->IsActivationProcess()) return;
  if (_isMiningSystemActivated) {
    Deactivate();
    return;
  }
  // Only switching on needs fuel: a count of 1 passes, while 0 or no fuel record leaves the toggle
  // off and raises no event.
  FuelData* fuel = _miningSystem ? _miningSystem->CurrentFuelData() : nullptr;
  if (fuel && fuel->CurrentFuelCount > 0) Activate();
}

void ControlPanelUI::OnClickExitFromManipulatorButton() { ExitedClicked.Invoke(); }

void ControlPanelUI::SetPanel(bool shown) {
  if (_panelHolder) _panelHolder->SetActive(shown);
}

void ControlPanelUI::SetExitButton(bool shown) {
  if (_exitFromManipulatorButton) _exitFromManipulatorButton->gameObject().SetActive(shown);
}

void ControlPanelUI::ShowToggleState() {
  if (_toggleOnView) _toggleOnView->SetActive(_isMiningSystemActivated);
  if (_toggleOffView) _toggleOffView->SetActive(!_isMiningSystemActivated);
}

wc::Transform* ControlPanelUI::ExitFromManipulatorButtonTransform() const {
  return _exitFromManipulatorButton ? &_exitFromManipulatorButton->transform() : nullptr;
}

wc::Transform* ControlPanelUI::ToggleMiningButtonTransform() const {
  return _toggleMiningButton ? &_toggleMiningButton->transform() : nullptr;
}

wc::Transform* ControlPanelUI::DragAreaTransform() const {
  return _joystickHandler ? &_joystickHandler->transform() : nullptr;
}

}  // namespace wildcat
