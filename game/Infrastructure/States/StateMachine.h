// The state-machine pattern shared by the game flow, the worker and the tutorial. A machine keeps
// one object per state type, built once, and an active state. Changing state always exits the old
// state before the new one is looked up and entered; entering the active state's own type exits it
// and enters it again.
#pragma once

#include "engine/core/Log.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace wildcat {

class IExitableState {
 public:
  virtual ~IExitableState() = default;
  virtual void Exit() = 0;
};

class IState : public virtual IExitableState {
 public:
  virtual void Enter() = 0;
};

template <class TPayload>
class IPayloadedState : public virtual IExitableState {
 public:
  virtual void Enter(TPayload payload) = 0;
};

class IUpdatableState : public IState {
 public:
  virtual void Update() = 0;
};

template <class TPayload>
class IPayloadUpdatableState : public IUpdatableState {
 public:
  using IUpdatableState::Enter;
  virtual void Enter(TPayload payload) = 0;
};

// The table and the switching rules, for machines to build on.
class StateTable {
 public:
  template <class TState>
  void Add(std::unique_ptr<TState> state) {
    _states[typeid(TState)] = std::move(state);
  }

  template <class TState>
  TState* ChangeState() {
    if (_activeState) _activeState->Exit();
    TState* state = GetState<TState>();
    _activeState = state;
    return state;
  }
  template <class TState>
  void Enter() {
    ChangeState<TState>()->Enter();
  }
  template <class TState, class TPayload>
  void Enter(TPayload payload) {
    ChangeState<TState>()->Enter(std::move(payload));
  }
  template <class TState>
  TState* GetState() const {
    auto it = _states.find(typeid(TState));
    WC_ASSERT(it != _states.end(), "state {} is not in this machine", typeid(TState).name());
    return dynamic_cast<TState*>(it->second.get());
  }
  IExitableState* ActiveState() const { return _activeState; }
  size_t Count() const { return _states.size(); }

 private:
  std::unordered_map<std::type_index, std::unique_ptr<IExitableState>> _states;
  IExitableState* _activeState = nullptr;
};

// What a state sees of its machine: entering the next state, with or without a payload. A state
// holds its machine through an interface built on this, so it needs no more of the machine than
// that; the machine hands over its table.
class IStateMachine {
 public:
  virtual ~IStateMachine() = default;
  template <class TState>
  void Enter() {
    Table().Enter<TState>();
  }
  template <class TState, class TPayload>
  void Enter(TPayload payload) {
    Table().Enter<TState, TPayload>(std::move(payload));
  }

 protected:
  virtual StateTable& Table() = 0;
};

}  // namespace wildcat
