// The working switch inside mining mode: it relays the control panel's toggle to the arm (which
// lowers or raises) and to the mining camera (which shakes as the arm starts). The flag is set
// before the event goes out, so every listener already reads the new state.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class ControlPanelUI;

class MiningSystemActivationHandler : public wc::Component {
 public:
  void Initialize(ControlPanelUI* controlPanelUI);
  bool IsSystemActivated() const { return _isSystemActivated; }
  wc::Event<> SystemActivated, SystemDeactivated;

 private:
  wc::Ref<ControlPanelUI> _controlPanelUI;
  bool _isSystemActivated = false;
  wc::Subscription _activated, _deactivated;
};

}  // namespace wildcat
