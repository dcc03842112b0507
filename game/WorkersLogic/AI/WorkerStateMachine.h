// The worker's carrying machine: collect goods at a mine, give them at the first oil factory,
// return to the base, and again. One object per state, built once; changing state exits the old
// one before the new one is looked up and entered.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Infrastructure/States/StateMachine.h"

#include <vector>

namespace wildcat {

class Mine;
class Factory;
class ICollectableItem;
class WorkersSystem;
class WorkerItemsCollector;
class WorkerMovementController;

class ICarrierStateMachine : public IStateMachine {};

// Picks goods up in one mine: the first, in the level's order, that has any lying at its mouth.
// Every change of the worker's load, and every good taken from under it, sends it to another good
// chosen at random; when the mine has none left or the load is full, it goes to give them.
class ItemsCollectingState : public IState {
 public:
  ItemsCollectingState(ICarrierStateMachine& machine, std::vector<wc::Ref<Mine>> mines, WorkerItemsCollector& collector,
                       WorkerMovementController& movement);
  void Enter() override;
  void Exit() override;
  Mine* SelectedMine() const { return _selectedMine.get(); }

 private:
  void SelectRandomItemForTarget();
  void OnItemCollectable(ICollectableItem* item);
  void OnInventoryChanged() { SelectRandomItemForTarget(); }

  ICarrierStateMachine& _machine;
  std::vector<wc::Ref<Mine>> _mines;
  WorkerItemsCollector& _collector;
  WorkerMovementController& _movement;
  wc::Ref<Mine> _selectedMine;
  wc::Subscription _inventoryChanged;
  // Every good chosen as a target keeps its subscription until it reports being collected.
  std::vector<std::pair<ICollectableItem*, wc::Subscription>> _targets;
};

// Walks to the first oil factory's intake, which takes the goods while the worker is in its zone.
class GiveItemsState : public IState {
 public:
  GiveItemsState(ICarrierStateMachine& machine, std::vector<wc::Ref<Factory>> factories, WorkerMovementController& movement);
  void Enter() override;
  void Exit() override {}

 private:
  ICarrierStateMachine& _machine;
  std::vector<wc::Ref<Factory>> _factories;
  WorkerMovementController& _movement;
  wc::Subscription _came;
};

// Walks back to the workers' base.
class ReturnToBaseState : public IState {
 public:
  ReturnToBaseState(ICarrierStateMachine& machine, WorkersSystem& workersSystem, WorkerMovementController& movement);
  void Enter() override;
  void Exit() override {}

 private:
  ICarrierStateMachine& _machine;
  wc::Ref<WorkersSystem> _workersSystem;
  WorkerMovementController& _movement;
  wc::Subscription _came;
};

class WorkerStateMachine final : public ICarrierStateMachine {
 public:
  WorkerStateMachine(WorkersSystem& workersSystem, const std::vector<Mine*>& mines, const std::vector<Factory*>& factories,
                     WorkerItemsCollector& collector, WorkerMovementController& movement);
  IExitableState* ActiveState() const { return _states.ActiveState(); }
  template <class TState>
  TState* GetState() const {
    return _states.GetState<TState>();
  }

 protected:
  StateTable& Table() override { return _states; }

 private:
  StateTable _states;
};

}  // namespace wildcat
