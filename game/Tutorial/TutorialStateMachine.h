// The tutorial's steps as a small state machine: a step shows its pointer, waits for one game
// event and hands over to the next. The machine and its state objects live for one level load,
// and a state's fields are never reset, so a step runs at most once per load. Every hand-over is
// told to analytics: the step left (completed), then the step entered (started, with its number).
#pragma once

#include "game/Data/PlayerProgress.h"
#include "game/Infrastructure/States/StateMachine.h"

#include <vector>

namespace wc {
class Transform;
}

namespace wildcat {

class Hero;
class Mine;
class HeadUpDisplay;
class MiningSystem;
class Factory;
class FuelStation;
class GoldFactory;
class GoldClientsController;
class NavigationArrow;
class ClickingTutorialHand;

class ITutorialStateMachine {
 public:
  virtual ~ITutorialStateMachine() = default;
  virtual void UpdateCurrentState() = 0;
};

// A tutorial step: its number for analytics (none for the closing empty step).
class ITutorialStep : public IUpdatableState {
 public:
  static constexpr int NoNumber = -1;
  virtual int StepNumber() const = 0;
  // The state's type name, for the state dump.
  virtual const char* Name() const = 0;
  void Update() override {}
  void Exit() override {}
};

class TutorialStateMachine : public ITutorialStateMachine {
 public:
  TutorialStateMachine(PlayerProgress& playerProgress, NavigationArrow* navigationArrow, Hero* hero,
                       const std::vector<Mine*>& mines, HeadUpDisplay* headUpDisplay,
                       ClickingTutorialHand* clickingTutorialHand, MiningSystem* miningSystem,
                       wc::Transform* draggingInfinityHandTransform, const std::vector<Factory*>& factories,
                       const std::vector<FuelStation*>& fuelStations, const std::vector<GoldFactory*>& goldFactories,
                       GoldClientsController* goldClientsController);

  template <class TState>
  void Enter() {
    ChangeState<TState>()->Enter();
  }
  template <class TState>
  TState* ChangeState() {
    if (auto* active = ActiveStep()) {
      active->Exit();
      SendStepCompleted();
    }
    TState* state = _states.GetState<TState>();
    _activeState = state;
    SendStepStarted(*state);
    return state;
  }
  template <class TState>
  TState* GetState() const {
    return _states.GetState<TState>();
  }
  void UpdateCurrentState() override;

  ITutorialStep* ActiveStep() const { return _activeState; }
  size_t StateCount() const { return _states.Count(); }

 private:
  static void SendStepCompleted();
  static void SendStepStarted(const ITutorialStep& step);

  StateTable _states;
  ITutorialStep* _activeState = nullptr;
};

}  // namespace wildcat
