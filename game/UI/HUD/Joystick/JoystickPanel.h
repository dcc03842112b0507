// The car's joystick on the HUD: shown while driving, hidden in mining mode.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class MiningSystem;

class JoystickPanel : public wc::Component {
 public:
  void SetMiningSystem(MiningSystem* miningSystem);

  void VisitFields(wc::FieldVisitor& v) override;

 private:
  wc::Ref<wc::GameObject> _panelHolder;
  wc::Ref<MiningSystem> _miningSystem;
  wc::Subscription _activated, _deactivated;
};

}  // namespace wildcat
