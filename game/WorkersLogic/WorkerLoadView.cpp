/*
 * Keeps the can's liquid level in step with the inventory by recomputing it on each count change.
 */
#include "game/WorkersLogic/WorkerLoadView.h"

#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(WorkerLoadView);

void WorkerLoadView::Initialize(InventoryData& inventory) {
  _inventory = &inventory;
  _changed = inventory.CurrentCountChanged.Subscribe([this] { Refresh(); });
  // Draws the starting level without waiting for a first change.
  Refresh();
}

void WorkerLoadView::Refresh() {
  if (!_inventory) return;
  int capacity = _inventory->MaxItemsWeight;
  int oil = _inventory->GetItemWeight(ItemType::Oil);
  // With capacity 20 and 5 of oil the level is 0.25; a capacity of 0 gives 0 instead of a division
  // by zero.
  _level = capacity > 0 ? std::clamp(float(oil) / float(capacity), 0.0f, 1.0f) : 0.0f;
  if (_oilCan) _oilCan->material().SetFloat(HeightNormalValue, _level);
}

}  // namespace wildcat
