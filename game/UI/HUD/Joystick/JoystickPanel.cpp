/*
 * Hides the joystick's holder when the mining system raises Activated and shows it again on
 * Deactivated.
 */
#include "game/UI/HUD/Joystick/JoystickPanel.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/MiningSystem.h"

namespace wildcat {

WC_REGISTER_COMPONENT(JoystickPanel);

void JoystickPanel::VisitFields(wc::FieldVisitor& v) { v("_panelHolder", _panelHolder); }

void JoystickPanel::SetMiningSystem(MiningSystem* miningSystem) {
  _miningSystem = miningSystem;
  // The old subscriptions go first, so a second call cannot leave the panel following two systems
  // and a null one leaves it following none.
  _activated.Reset();
  _deactivated.Reset();
  if (!miningSystem) return;
  _activated = miningSystem->Activated.Subscribe([this] {
    if (_panelHolder) _panelHolder->SetActive(false);
  });
  _deactivated = miningSystem->Deactivated.Subscribe([this] {
    if (_panelHolder) _panelHolder->SetActive(true);
  });
}

}  // namespace wildcat
