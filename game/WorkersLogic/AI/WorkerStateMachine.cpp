/*
 * Drives the worker round a loop of three states, each of which switches the machine to the next.
 * Collecting moves on by inventory and item events; giving and returning each wait for one arrival
 * from the movement controller they share. The states hold plain references to the machine, the
 * collector and the movement, which must outlive them, but mines, factories and the base are held
 * as Refs. When no mine has suitable goods, the worker keeps walking between factory and base
 * until one does.
 */
#include "game/WorkersLogic/AI/WorkerStateMachine.h"

#include "engine/core/Random.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/ItemsLogic/ICollectableItem.h"
#include "game/MinesLogic/Mine.h"
#include "game/WorkersLogic/WorkerItemsCollector.h"
#include "game/WorkersLogic/WorkerMovementController.h"
#include "game/WorkersLogic/WorkersSystem.h"

#include <algorithm>

namespace wildcat {

namespace {
// Must apply the same test as SelectRandomItemForTarget. A mine holding only goods the worker
// refuses counts as empty; otherwise it would be selected and left at once, and later mines would
// not be tried.
bool HasSpawnedItems(const Mine& mine, const WorkerItemsCollector& collector) {
  if (!mine.ItemsSpawner()) return false;
  for (ICollectableItem* i : mine.ItemsSpawner()->SpawnedItems())
    if (i->Item() && collector.Accepts(i->Item()->ItemType)) return true;
  return false;
}
}  // namespace

// --- collecting --------------------------------------------------------------------------------

ItemsCollectingState::ItemsCollectingState(ICarrierStateMachine& machine, std::vector<wc::Ref<Mine>> mines,
                                           WorkerItemsCollector& collector, WorkerMovementController& movement)
    : _machine(machine), _mines(std::move(mines)), _collector(collector), _movement(movement) {}

void ItemsCollectingState::Enter() {
  _selectedMine.Reset();
  for (auto& mine : _mines)
    if (mine && HasSpawnedItems(*mine, _collector)) {
      _selectedMine = mine;
      break;
    }
  // The return matters: without it this state, already left, would still subscribe to the
  // inventory.
  if (!_selectedMine) {
    _machine.Enter<GiveItemsState>();
    return;
  }
  // Subscribed before the choice, because a full load makes the choice leave the state at once,
  // and Exit must then find the subscription to drop it.
  _inventoryChanged = _collector.Inventory().CurrentCountChanged.Subscribe([this] { OnInventoryChanged(); });
  SelectRandomItemForTarget();
}

void ItemsCollectingState::Exit() { _inventoryChanged.Reset(); }

void ItemsCollectingState::SelectRandomItemForTarget() {
  Mine* mine = _selectedMine.get();
  std::vector<ICollectableItem*> items;
  if (mine && mine->ItemsSpawner()) items = mine->ItemsSpawner()->SpawnedItems();
  // Goods of a kind the worker leaves alone are no target: it would stand by them for good.
  std::erase_if(items, [this](ICollectableItem* i) { return !i->Item() || !_collector.Accepts(i->Item()->ItemType); });
  if (items.empty() || _collector.Inventory().IsFull()) {
    _machine.Enter<GiveItemsState>();
    return;
  }
  ICollectableItem* item = items[size_t(wc::Random::Range(0, int(items.size())))];
  _movement.SetTarget(&item->transform());
  // A good can be chosen again before it is collected. Choosing A, then B, then A leaves two
  // entries, not three; a second subscription to A would pick a new target twice for one pickup.
  bool followed = std::any_of(_targets.begin(), _targets.end(), [item](const auto& t) { return t.first == item; });
  if (!followed)
    _targets.emplace_back(item, item->Collected.Subscribe([this](ICollectableItem* who) { OnItemCollectable(who); }));
}

void ItemsCollectingState::OnItemCollectable(ICollectableItem* item) {
  // Only the good that was collected loses its subscription; the erase is deferred to after this
  // call, since the handler runs inside its own subscription.
  for (auto it = _targets.begin(); it != _targets.end(); ++it)
    if (it->first == item) {
      wc::Subscription done = std::move(it->second);
      // Removed before the next choice, which may append to _targets. The iterator is invalid from
      // here on, so the loop must not go on.
      _targets.erase(it);
      SelectRandomItemForTarget();
      return;
    }
}

// --- giving ------------------------------------------------------------------------------------

GiveItemsState::GiveItemsState(ICarrierStateMachine& machine, std::vector<wc::Ref<Factory>> factories,
                               WorkerMovementController& movement)
    : _machine(machine), _factories(std::move(factories)), _movement(movement) {}

void GiveItemsState::Enter() {
  Factory* first = _factories.empty() ? nullptr : _factories.front().get();
  _movement.SetTarget(first ? first->CollectOilPoint() : nullptr);
  _came = _movement.Came.Subscribe([this] {
    // Exit drops nothing, so the handler must do it: left in place, it would also fire on arrival
    // at the base and start the return again.
    _came.Reset();
    _machine.Enter<ReturnToBaseState>();
  });
}

// --- returning ---------------------------------------------------------------------------------

ReturnToBaseState::ReturnToBaseState(ICarrierStateMachine& machine, WorkersSystem& workersSystem,
                                     WorkerMovementController& movement)
    : _machine(machine), _workersSystem(&workersSystem), _movement(movement) {}

void ReturnToBaseState::Enter() {
  // Listens before the target is set, so an arrival reported during SetTarget would still be
  // heard.
  _came = _movement.Came.Subscribe([this] {
    _came.Reset();
    _machine.Enter<ItemsCollectingState>();
  });
  _movement.SetTarget(_workersSystem ? &_workersSystem->transform() : nullptr);
}

// --- the machine -------------------------------------------------------------------------------

WorkerStateMachine::WorkerStateMachine(WorkersSystem& workersSystem, const std::vector<Mine*>& mines,
                                       const std::vector<Factory*>& factories, WorkerItemsCollector& collector,
                                       WorkerMovementController& movement) {
  std::vector<wc::Ref<Mine>> mineRefs(mines.begin(), mines.end());
  std::vector<wc::Ref<Factory>> factoryRefs(factories.begin(), factories.end());
  // The states only store the reference to this machine, which is still being built; the first
  // Enter comes later, from WorkerAIHandler::Activate.
  _states.Add(std::make_unique<ReturnToBaseState>(*this, workersSystem, movement));
  _states.Add(std::make_unique<ItemsCollectingState>(*this, std::move(mineRefs), collector, movement));
  _states.Add(std::make_unique<GiveItemsState>(*this, std::move(factoryRefs), movement));
}

}  // namespace wildcat
