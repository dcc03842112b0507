// The worker's pick-up: goods that land in its pick-up zone go into its own inventory (never
// saved) while there is room, unless of a kind it leaves alone, and fly to just above its head.
// Factories take goods out of that inventory through its giver, as they do from the car.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "game/Data/Inventory/InventoryData.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/Player/ItemsGiver.h"

#include <vector>

namespace wildcat {

class WorkerItemsCollector : public wc::Component {
 public:
  // A new, empty inventory of the worker's capacity, handed to its giver.
  void Initialize();
  // Whether it picks up goods of this kind.
  bool Accepts(ItemType type) const;
  InventoryData& Inventory() { return _inventoryData; }
  const InventoryData& Inventory() const { return _inventoryData.get(); }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_maxInventoryWeight", _maxInventoryWeight);
    v("_itemsGiver", _itemsGiver);
    v("_triggerObserver", _triggerObserver);
    v.Optional("_excludingItemTypes", _excludingItemTypes);
  }
  void OnEnable() override;
  void OnDisable() override { _enterSubscription.Reset(); }

 private:
  void OnTriggerEntered(wc::Collider& other);

  int32_t _maxInventoryWeight = 0;
  wc::Ref<ItemsGiver> _itemsGiver;
  wc::Ref<TriggerObserver> _triggerObserver;
  std::vector<ItemType> _excludingItemTypes;
  wc::PerInstance<InventoryData> _inventoryData;
  wc::Subscription _enterSubscription;
};

}  // namespace wildcat
