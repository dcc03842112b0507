#include "game/Data/Inventory/InventoryData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace wildcat {

namespace {
int32_t Saturate(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

int InventoryData::GetCurrentWeight() const {
  int64_t sum = 0;
  for (const auto& i : Items)
    if (i.IsThereWeight) sum += i.Weight;
  return Saturate(sum);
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
  int64_t amount = std::max(0, addingItem.Weight);
  int64_t current = GetCurrentWeight();
  // The cut applies to every good, also one that does not count toward the weight. A capacity that
  // shrank below what is held leaves no room, but adding never takes anything away.
  if (current + amount > MaxItemsWeight) amount = std::max<int64_t>(0, MaxItemsWeight - current);
  auto it = std::find_if(Items.begin(), Items.end(), [&](const Item& i) { return i.ItemType == addingItem.ItemType; });
  if (it != Items.end()) it->Weight = Saturate(it->Weight + amount);
  else Items.emplace_back(addingItem.ItemType, int32_t(amount), addingItem.IsThereWeight);
  CurrentCountChanged.Invoke();
}

void InventoryData::RemoveItem(wildcat::ItemType itemType, int count) {
  auto it = std::find_if(Items.begin(), Items.end(), [&](const Item& i) { return i.ItemType == itemType; });
  if (it == Items.end()) return;
  // Only the floor: goods without weight may be held past the capacity, and clamping to it here
  // would make them vanish.
  it->Weight = Saturate(std::max<int64_t>(0, int64_t(it->Weight) - std::max(0, count)));
  CurrentCountChanged.Invoke();
  DecreasedItem.Invoke(itemType);
}

}  // namespace wildcat
