// The mining controls on the screen: the toggle that switches the arm on and off, the exit button
// and the drag area that steers the arm. Shown in mining mode only.
//
// The toggle switches on only while the arm stands still and the mine has fuel (more than 0);
// it switches off while the arm stands still, or by itself when the fuel runs out. The exit
// button is hidden from the moment the arm starts switching on until it has switched off, so the
// player leaves only with the arm up. Activate and Deactivate are the same switches without the
// toggle's guards.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"

namespace wildcat {

class MiningSystem;
class JoystickHandler;

class ControlPanelUI : public wc::Component {
 public:
  void SetMiningSystem(wildcat::MiningSystem* miningSystem);
  wildcat::MiningSystem* MiningSystem() const { return _miningSystem.get(); }
  void Activate();
  void Deactivate();
  bool IsMiningSystemActivated() const { return _isMiningSystemActivated; }

  wildcat::JoystickHandler* JoystickHandler() const { return _joystickHandler.get(); }
  wc::Transform* ExitFromManipulatorButtonTransform() const;
  wc::Transform* ToggleMiningButtonTransform() const;
  wc::Transform* DragAreaTransform() const;
  wc::GameObject* PanelHolder() const { return _panelHolder.get(); }

  // The press handlers, as the buttons call them.
  void OnClickByToggleMiningButton();
  void OnClickExitFromManipulatorButton();

  wc::Event<> MiningSystemActivated, MiningSystemDeactivated, ExitedClicked;

  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override;

 private:
  void SetPanel(bool shown);
  void SetExitButton(bool shown);
  void ShowToggleState();

  wc::Ref<wc::GameObject> _panelHolder;
  wc::Ref<wc::Button> _exitFromManipulatorButton;
  wc::Ref<wc::Button> _toggleMiningButton;
  wc::Ref<wildcat::JoystickHandler> _joystickHandler;
  // The toggle's two looks (the knob on the left or the right), when the layout has them.
  wc::Ref<wc::GameObject> _toggleOnView;
  wc::Ref<wc::GameObject> _toggleOffView;
  wc::Ref<wildcat::MiningSystem> _miningSystem;
  bool _isMiningSystemActivated = false;
  wc::Subscription _toggleClick, _exitClick;
  wc::SubscriptionSet _miningSubscriptions;
};

}  // namespace wildcat
