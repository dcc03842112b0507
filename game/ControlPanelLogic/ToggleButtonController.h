// The desk's toggle lever: its animation's "is_activated" follows the mining switch.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wc {
class Animator;
}

namespace wildcat {

class ControlPanelUI;

class ToggleButtonController : public wc::Component {
 public:
  static const int IS_ACTIVATED;

  void Initialize(ControlPanelUI* controlPanelUI);

  void VisitFields(wc::FieldVisitor& v) override;

 private:
  void SetActivated(bool on);

  wc::Ref<wc::Animator> _toggleButtonAnimator;
  wc::Ref<ControlPanelUI> _controlPanelUI;
  wc::Subscription _activated, _deactivated;
};

}  // namespace wildcat
