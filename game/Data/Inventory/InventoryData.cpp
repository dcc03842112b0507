#include "game/Data/Inventory/InventoryData.h"

#include <algorithm>

namespace wildcat {

int InventoryData::GetCurrentWeight() const {
  int sum = 0;
  for (const auto& i : Items)
    if (i.IsThereWeight) sum += i.Weight;
  return sum;
}

int InventoryData::GetItemWeight(wildcat::ItemType itemType) const {
  for (const auto& i : Items)
    if (i.ItemType == itemType) return i.Weight;
  return 0;
}

void InventoryData::SetMaxValue(int maxCapacity) {
  MaxItemsWeight = maxCapacity;
  CurrentCountChanged.Invoke();
}

void InventoryData::AddItem(const Item& addingItem) {
  int amount = addingItem.Weight;
  int current = GetCurrentWeight();
  // The cut applies to every good, also one that does not count toward the weight.
  if (current + amount > MaxItemsWeight) amount = MaxItemsWeight - current;
  auto it = std::find_if(Items.begin(), Items.end(), [&](const Item& i) { return i.ItemType == addingItem.ItemType; });
  if (it != Items.end()) it->Weight += amount;
  else Items.emplace_back(addingItem.ItemType, amount, addingItem.IsThereWeight);
  CurrentCountChanged.Invoke();
}

void InventoryData::RemoveItem(wildcat::ItemType itemType, int count) {
  auto it = std::find_if(Items.begin(), Items.end(), [&](const Item& i) { return i.ItemType == itemType; });
  if (it == Items.end()) return;
  int w = it->Weight - count;
  if (w < 0) w = 0;
  if (w > MaxItemsWeight) w = MaxItemsWeight;
  it->Weight = w;
  CurrentCountChanged.Invoke();
  DecreasedItem.Invoke(itemType);
}

}  // namespace wildcat
