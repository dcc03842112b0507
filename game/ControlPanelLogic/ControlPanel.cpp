/*
 * Connects the desk to the HUD and to the mining system. Construct passes the UI to the lever and
 * its joystick handler to the knob, then subscribes to the mining events. Those events show and
 * hide the panel holder through SetPanel, and Start leaves it hidden.
 */
#include "game/ControlPanelLogic/ControlPanel.h"

#include "engine/scene/TypeRegistry.h"
#include "game/ControlPanelLogic/JoystickRotationUpdater.h"
#include "game/ControlPanelLogic/ToggleButtonController.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/UI/HUD/Control/ControlPanelUI.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ControlPanel);

void ControlPanel::VisitFields(wc::FieldVisitor& v) {
  v("_panelHolder", _panelHolder);
  v("_toggleButtonController", _toggleButtonController);
  v("_joystickRotationUpdater", _joystickRotationUpdater);
}

void ControlPanel::Construct(ControlPanelUI* controlPanelUI, MiningSystem* miningSystem) {
  _controlPanelUI = controlPanelUI;
  if (_toggleButtonController) _toggleButtonController->Initialize(controlPanelUI);
  if (_joystickRotationUpdater)
    _joystickRotationUpdater->Initialize(controlPanelUI ? controlPanelUI->JoystickHandler() : nullptr);
  _miningSystem = miningSystem;
  // Dropped before the null test, so constructing again, even without a mining system, leaves no
  // handler on the former one.
  _activated.Reset();
  _deactivated.Reset();
  if (!miningSystem) return;
  _activated = miningSystem->Activated.Subscribe([this] { SetPanel(true); });
  _deactivated = miningSystem->Deactivated.Subscribe([this] { SetPanel(false); });
}

void ControlPanel::Start() { SetPanel(false); }

void ControlPanel::SetPanel(bool shown) {
  if (_panelHolder) _panelHolder->SetActive(shown);
}

}  // namespace wildcat
