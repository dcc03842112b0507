// The gold tutorial of the second location: collect raw gold, hand it to the gold factory,
// collect the processed gold and hand it to a gold client.
#pragma once

#include "engine/core/Event.h"
#include "game/Tutorial/TutorialStateMachine.h"

namespace wildcat {

struct InventoryData;

// Step 8: no pointer; raw gold in the car completes it.
class FirstCollectGoldItemsState : public ITutorialStep {
 public:
  const char* Name() const override { return "FirstCollectGoldItemsState"; }
  FirstCollectGoldItemsState(TutorialStateMachine& machine, InventoryData& inventoryData);
  int StepNumber() const override { return 8; }
  void Enter() override;

 private:
  void OnInventoryDataChanged();
  TutorialStateMachine& _tutorialStateMachine;
  InventoryData& _inventoryData;
  wc::Subscription _inventoryChanged;
};

}  // namespace wildcat
