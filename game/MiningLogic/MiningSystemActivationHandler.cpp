/*
 * Turns the control panel's two events into a stored flag and two events of its own.
 */
#include "game/MiningLogic/MiningSystemActivationHandler.h"

#include "engine/scene/TypeRegistry.h"
#include "game/UI/HUD/Control/ControlPanelUI.h"

namespace wildcat {

WC_REGISTER_COMPONENT(MiningSystemActivationHandler);

void MiningSystemActivationHandler::Initialize(ControlPanelUI* controlPanelUI) {
  _controlPanelUI = controlPanelUI;
  // Dropping the old subscriptions first lets a repeated call switch panels, or stop listening
  // when given null.
  _activated.Reset();
  _deactivated.Reset();
  if (!controlPanelUI) return;
  _activated = controlPanelUI->MiningSystemActivated.Subscribe([this] {
    _isSystemActivated = true;
    SystemActivated.Invoke();
  });
  _deactivated = controlPanelUI->MiningSystemDeactivated.Subscribe([this] {
    _isSystemActivated = false;
    SystemDeactivated.Invoke();
  });
}

}  // namespace wildcat
