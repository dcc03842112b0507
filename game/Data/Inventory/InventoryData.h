// The goods a carrier holds, limited by weight. At most one entry per kind, in the order kinds
// were first added; entries are never removed.
#pragma once

#include "engine/core/Event.h"
#include "game/Data/Inventory/Item.h"

#include <vector>

namespace wildcat {

struct InventoryData {
  std::vector<Item> Items;
  int32_t MaxItemsWeight = 0;

  wc::Event<> CurrentCountChanged;
  wc::Event<wildcat::ItemType> DecreasedItem;

  int GetCurrentWeight() const;
  bool IsFull() const { return GetCurrentWeight() >= MaxItemsWeight; }
  int GetItemWeight(wildcat::ItemType itemType) const;
  void SetMaxValue(int maxCapacity);
  void AddItem(const Item& addingItem);
  void RemoveItem(wildcat::ItemType itemType, int count);

  void VisitFields(wc::FieldVisitor& v) {
    v("Items", Items);
    v("MaxItemsWeight", MaxItemsWeight);
  }
};

}  // namespace wildcat
