/*
 * Shows three kinds of load from the inventory's weights. The base subscribes to count changes in
 * LoadProgress and passes the inventory to the Refresh of the derived viewer.
 */
#include "game/Player/CapacityView/CapacityViewers.h"

#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(HeroOilCapacityViewer);
WC_REGISTER_COMPONENT(HeroProcessedGoldCapacityViewer);
WC_REGISTER_COMPONENT(HeroRawGoldCapacityViewer);

void CapacityViewerBase::LoadProgress(PlayerProgress& progress) {
  _inventoryData = &progress.InventoryData;
  _subscription = _inventoryData->CurrentCountChanged.Subscribe([this] {
    if (_inventoryData) Refresh(*_inventoryData);
  });
}

void HeroOilCapacityViewer::Refresh(const InventoryData& inventory) {
  if (!_inventoryMeshRenderer) return;
  _inventoryMeshRenderer->material().SetFloat(HeightNormalValue,
                                              Fraction(inventory.GetItemWeight(ItemType::Oil), inventory.MaxItemsWeight));
}

void HeroProcessedGoldCapacityViewer::Refresh(const InventoryData& inventory) {
  for (auto& bar : _goldTransforms)
    if (bar) bar->SetActive(false);
  // With no bars the upper bound below would be -1, under the lower bound 0, which std::clamp does
  // not allow.
  if (_goldTransforms.empty()) return;
  // The last bar is never shown: it is the slot the next bar would take.
  int n = std::clamp(inventory.GetItemWeight(ItemType::ProcessedGold), 0, int(_goldTransforms.size()) - 1);
  // With 5 bars, a weight of 2 shows 2 bars and a weight of 7 shows 4.
  for (int i = 0; i < n; ++i)
    if (auto& bar = _goldTransforms[size_t(i)]) bar->SetActive(true);
}

void HeroRawGoldCapacityViewer::Refresh(const InventoryData& inventory) {
  float p = Fraction(inventory.GetItemWeight(ItemType::RawGold), inventory.MaxItemsWeight);
  // A load of 30 out of 120 gives 0.25 and shows each nugget whose threshold is 0.25 or less. A
  // threshold of 0 would show even with no load.
  for (auto& [threshold, nugget] : _goldTransforms)
    if (nugget) nugget->SetActive(threshold <= p);
}

}  // namespace wildcat
