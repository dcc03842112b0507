#include "game/Tutorial/States/GoldTutorialStates.h"

#include "game/Data/Inventory/InventoryData.h"
#include "game/Tutorial/States/EmptyState.h"

namespace wildcat {

// Until the gold factory and its clients take part, the gold tutorial ends with the first gold
// collected (and is not marked done, so it starts again with the next load).
using StepAfterGoldCollected = EmptyState;

FirstCollectGoldItemsState::FirstCollectGoldItemsState(TutorialStateMachine& machine, InventoryData& inventoryData)
    : _tutorialStateMachine(machine), _inventoryData(inventoryData) {}

void FirstCollectGoldItemsState::Enter() {
  _inventoryChanged = _inventoryData.CurrentCountChanged.Subscribe([this] { OnInventoryDataChanged(); });
}

void FirstCollectGoldItemsState::OnInventoryDataChanged() {
  if (_inventoryData.GetItemWeight(ItemType::RawGold) <= 0) return;
  _inventoryChanged.Reset();
  _tutorialStateMachine.Enter<StepAfterGoldCollected>();
}

}  // namespace wildcat
