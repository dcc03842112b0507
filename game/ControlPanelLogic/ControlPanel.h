// The 3D control desk shown in mining mode, drawn by a camera of its own: its toggle lever follows
// the mining switch and its knob leans the way the finger drags.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class ControlPanelUI;
class MiningSystem;
class ToggleButtonController;
class JoystickRotationUpdater;

class ControlPanel : public wc::Component {
 public:
  void Construct(ControlPanelUI* controlPanelUI, MiningSystem* miningSystem);
  wc::GameObject* PanelHolder() const { return _panelHolder.get(); }

  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override;

 private:
  void SetPanel(bool shown);

  wc::Ref<wc::GameObject> _panelHolder;
  wc::Ref<ToggleButtonController> _toggleButtonController;
  wc::Ref<JoystickRotationUpdater> _joystickRotationUpdater;
  wc::Ref<ControlPanelUI> _controlPanelUI;
  wc::Ref<MiningSystem> _miningSystem;
  wc::Subscription _activated, _deactivated;
};

}  // namespace wildcat
