// Hands goods from a carrier's inventory to a receiver: the amount leaves the inventory at once,
// and a view of one good appears at the give point for the receiver to fly to itself.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"
#include "game/Data/Inventory/InventoryData.h"

#include <map>

namespace wildcat {

class ItemsGiver : public wc::Component {
 public:
  void Initialize(InventoryData& inventoryData) { _inventoryData = &inventoryData; }
  bool CheckItemExist(ItemType itemType) const;
  // The new view's transform, or null when none of that kind is held.
  wc::Transform* GiveItem(ItemType itemType, int value);

  void VisitFields(wc::FieldVisitor& v) override {
    v("_givePoint", _givePoint);
    v("_itemsViewPrefabs", _itemsViewPrefabs);
  }

 private:
  wc::Ref<wc::Transform> _givePoint;
  std::map<ItemType, wc::TemplateRef<>> _itemsViewPrefabs;
  InventoryData* _inventoryData = nullptr;
};

}  // namespace wildcat
