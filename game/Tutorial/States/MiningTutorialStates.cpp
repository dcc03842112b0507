/*
 * Runs the two timed steps inside the mine, the drill switch-on and then the steering gesture.
 * Both add up frame time in Update, act once when their delay has passed, and move on through the
 * shared state machine. The first step then waits for the manipulator's activation event, so the
 * player decides when it ends. The second ends by time alone and enters FirstCollectOilState.
 */
#include "game/Tutorial/States/MiningTutorialStates.h"

#include "engine/core/Time.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/Tutorial/States/MainTutorialStates.h"
#include "game/Tutorial/TutorialHands/ClickingTutorialHand.h"
#include "game/Tutorial/TutorialPointers.h"
#include "game/UI/HUD/HeadUpDisplay.h"

namespace wildcat {

// --- Step 1 ---------------------------------------------------------------------------------------

ActivateMiningSystemState::ActivateMiningSystemState(TutorialStateMachine& machine, HeadUpDisplay* headUpDisplay,
                                                     ClickingTutorialHand* clickingTutorialHand,
                                                     MiningSystem* miningSystem)
    : _tutorialStateMachine(machine),
      _headUpDisplay(headUpDisplay),
      _clickingTutorialHand(clickingTutorialHand),
      _miningSystem(miningSystem) {}

void ActivateMiningSystemState::Enter() {
  ControlPanelUI* controls = _headUpDisplay ? _headUpDisplay->ControlPanelUI() : nullptr;
  // The button is looked up through the HUD and its control panel, and a null at either link skips
  // the hiding, so the step still runs without a HUD.
  if (wc::Transform* exit = controls ? controls->ExitFromManipulatorButtonTransform() : nullptr)
    exit->gameObject().SetActive(false);
}

void ActivateMiningSystemState::Update() {
  if (_isActivated) return;
  _currentDelayBeforeStartState += wc::Time::DeltaTime();
  // Only a sum below the delay waits: at 0.5 s a frame the calls at 0.5, 1.0 and 1.5 return, and
  // the one reaching 2.0 goes on.
  if (_currentDelayBeforeStartState < DELAY_DEALAY_START_STATE) return;
  _isActivated = true;
  ControlPanelUI* controls = _headUpDisplay ? _headUpDisplay->ControlPanelUI() : nullptr;
  wc::GameObject* hand = _clickingTutorialHand ? &_clickingTutorialHand->gameObject() : nullptr;
  TutorialPointers::ShowHand(hand, controls ? controls->ToggleMiningButtonTransform() : nullptr);
  Manipulator* manipulator = _miningSystem ? _miningSystem->Manipulator() : nullptr;
  // Subscribing here rather than in Enter is what makes the step ignore an activation during the
  // delay.
  if (manipulator) _manipulatorActivated = manipulator->ManipulatorActivated.Subscribe([this] { OnManipulatorActivated(); });
}

void ActivateMiningSystemState::OnManipulatorActivated() {
  // The subscription goes before the next step is entered, so a later activation cannot enter step
  // 2 a second time.
  _manipulatorActivated.Reset();
  TutorialPointers::HideHand(_clickingTutorialHand ? &_clickingTutorialHand->gameObject() : nullptr);
  _tutorialStateMachine.Enter<FirstDrillMovementState>();
}

// --- Step 2 ---------------------------------------------------------------------------------------

FirstDrillMovementState::FirstDrillMovementState(TutorialStateMachine& machine, HeadUpDisplay* headUpDisplay,
                                                 wc::Transform* draggingInfinityHandTransform)
    : _tutorialStateMachine(machine),
      _headUpDisplay(headUpDisplay),
      _draggingInfinityHandTransform(draggingInfinityHandTransform) {}

void FirstDrillMovementState::Enter() {
  ControlPanelUI* controls = _headUpDisplay ? _headUpDisplay->ControlPanelUI() : nullptr;
  wc::Transform* hand = _draggingInfinityHandTransform.get();
  TutorialPointers::ShowHand(hand ? &hand->gameObject() : nullptr, controls ? controls->DragAreaTransform() : nullptr);
}

void FirstDrillMovementState::Update() {
  if (_isActivated) return;
  _currentDelayBeforeHideFinger += wc::Time::DeltaTime();
  if (_currentDelayBeforeHideFinger < DELAY_BEFORE_HIDE_FINGER) return;
  // The flag is set before the machine moves on, so a further Update of this step returns at once
  // and cannot enter the next step twice.
  _isActivated = true;
  wc::Transform* hand = _draggingInfinityHandTransform.get();
  TutorialPointers::HideHand(hand ? &hand->gameObject() : nullptr);
  _tutorialStateMachine.Enter<FirstCollectOilState>();
}

}  // namespace wildcat
