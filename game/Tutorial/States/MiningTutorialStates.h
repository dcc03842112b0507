// The main tutorial's steps inside the first mine: switch the arm on, then steer it.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Tutorial/TutorialStateMachine.h"

namespace wildcat {

// Step 1: the exit button goes until the arm has been down once; after 2 s the hand pulses over
// the drill switch, and the arm coming down completes the step. A switch-on before the hand shows
// is not counted: the step waits for the next one.
class ActivateMiningSystemState : public ITutorialStep {
 public:
  static constexpr float DELAY_DEALAY_START_STATE = 2.0f;
  ActivateMiningSystemState(TutorialStateMachine& machine, HeadUpDisplay* headUpDisplay,
                            ClickingTutorialHand* clickingTutorialHand, MiningSystem* miningSystem);
  const char* Name() const override { return "ActivateMiningSystemState"; }
  int StepNumber() const override { return 1; }
  void Enter() override;
  void Update() override;

 private:
  void OnManipulatorActivated();
  TutorialStateMachine& _tutorialStateMachine;
  wc::Ref<HeadUpDisplay> _headUpDisplay;
  wc::Ref<ClickingTutorialHand> _clickingTutorialHand;
  wc::Ref<MiningSystem> _miningSystem;
  float _currentDelayBeforeStartState = 0;
  bool _isActivated = false;
  wc::Subscription _manipulatorActivated;
};

// Step 2: the dragging hand shows the steering gesture on the drag area for 4 s, whatever the
// player does meanwhile.
class FirstDrillMovementState : public ITutorialStep {
 public:
  static constexpr float DELAY_BEFORE_HIDE_FINGER = 4.0f;
  FirstDrillMovementState(TutorialStateMachine& machine, HeadUpDisplay* headUpDisplay,
                          wc::Transform* draggingInfinityHandTransform);
  const char* Name() const override { return "FirstDrillMovementState"; }
  int StepNumber() const override { return 2; }
  void Enter() override;
  void Update() override;

 private:
  TutorialStateMachine& _tutorialStateMachine;
  wc::Ref<HeadUpDisplay> _headUpDisplay;
  wc::Ref<wc::Transform> _draggingInfinityHandTransform;
  float _currentDelayBeforeHideFinger = 0;
  bool _isActivated = false;
};

}  // namespace wildcat
