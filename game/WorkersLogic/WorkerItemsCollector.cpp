/*
 * Fills the worker's inventory from his trigger zone. Initialize makes the inventory and shares it
 * with the giver, OnEnable starts listening to the zone, and each entering collider is then tested
 * for room, for being an item and for its kind.
 */
#include "game/WorkersLogic/WorkerItemsCollector.h"

#include "engine/physics/Physics.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ItemsLogic/ICollectableItem.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(WorkerItemsCollector);

void WorkerItemsCollector::Initialize() {
  _inventoryData.get() = InventoryData();
  _inventoryData->SetMaxValue(_maxInventoryWeight);
  if (_itemsGiver) _itemsGiver->Initialize(_inventoryData);
}

bool WorkerItemsCollector::Accepts(ItemType type) const {
  // An empty exclusion list accepts every kind.
  return std::find(_excludingItemTypes.begin(), _excludingItemTypes.end(), type) == _excludingItemTypes.end();
}

void WorkerItemsCollector::OnEnable() {
  if (_triggerObserver)
    _enterSubscription = _triggerObserver->TriggerEnter.Subscribe([this](wc::Collider& c) { OnTriggerEntered(c); });
}

void WorkerItemsCollector::OnTriggerEntered(wc::Collider& other) {
  if (_inventoryData->IsFull()) return;
  auto* item = other.gameObject().GetComponent<ICollectableItem>();
  if (!item || !item->Item()) return;
  if (!Accepts(item->Item()->ItemType)) return;
  _inventoryData->AddItem(*item->Item());
  // The goods already count as carried here, so nothing waits for the flight to end and the
  // callback is empty.
  item->Suck(transform().position() + wc::Vec3(0, 1, 0), [] {});
}

}  // namespace wildcat
