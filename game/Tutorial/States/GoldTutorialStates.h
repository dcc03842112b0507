// The gold tutorial of the second location: collect raw gold, hand it to the gold works, collect
// the gold bars and hand them to a gold client.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Data/Inventory/Item.h"
#include "game/Tutorial/MineVisitGuide.h"
#include "game/Tutorial/States/ArrowTutorialStep.h"

#include <vector>

namespace wildcat {

struct InventoryData;
struct TutorialData;

// Step 8: raw gold in the car completes it. A player new to this location is shown where the
// gold is: the arrow leads to the nearest raw gold lying out of a mine, or, with none lying
// about, to the entrance of the first mine open to the car, and in the mine the hands see the
// visit through until raw gold is on its way out.
class FirstCollectGoldItemsState : public ArrowTutorialStep {
 public:
  FirstCollectGoldItemsState(TutorialStateMachine& machine, InventoryData& inventoryData, Hero* hero,
                             NavigationArrow* navigationArrow, const std::vector<Mine*>& mines,
                             MineVisitGuide mineVisitGuide);
  const char* Name() const override { return "FirstCollectGoldItemsState"; }
  int StepNumber() const override { return 8; }
  void Enter() override;
  void Update() override;

 private:
  void OnInventoryDataChanged();
  // Where the gold is now: lying raw gold, else an open mine's entrance.
  wc::Transform* GoldGoal() const;
  InventoryData& _inventoryData;
  std::vector<wc::Ref<Mine>> _mines;
  wc::Ref<wc::Transform> _goal;
  MineVisitGuide _mineVisitGuide;
  bool _done = false;
};

// Step 9: the arrow leads to the first gold works' intake; a car without raw gold completes it.
class FirstGiveCollectedRawGoldToGoldFactoryState : public ArrowTutorialStep {
 public:
  FirstGiveCollectedRawGoldToGoldFactoryState(TutorialStateMachine& machine, InventoryData& inventoryData, Hero* hero,
                                              NavigationArrow* navigationArrow,
                                              const std::vector<GoldFactory*>& goldFactories);
  const char* Name() const override { return "FirstGiveCollectedRawGoldToGoldFactoryState"; }
  int StepNumber() const override { return 9; }
  void Enter() override;

 private:
  void OnInventoryDataChanged();
  InventoryData& _inventoryData;
  std::vector<wc::Ref<GoldFactory>> _goldFactories;
};

// Step 10: the arrow leads to where the gold works piles its bars; a bar in the car completes it.
class FirstCollectProcessedGoldState : public ArrowTutorialStep {
 public:
  FirstCollectProcessedGoldState(TutorialStateMachine& machine, InventoryData& inventoryData, Hero* hero,
                                 NavigationArrow* navigationArrow, const std::vector<GoldFactory*>& goldFactories);
  const char* Name() const override { return "FirstCollectProcessedGoldState"; }
  int StepNumber() const override { return 10; }
  void Enter() override;

 private:
  void OnInventoryDataChanged();
  InventoryData& _inventoryData;
  std::vector<wc::Ref<GoldFactory>> _goldFactories;
};

// Step 11: the arrow leads to the first gold client, and the first bar handed over ends the gold
// tutorial, which is saved at once. Clients come on a timer: until the first has come, the arrow
// leads to the platform it will stand on, so the car is there to meet it.
class FirstGiveProcessedGoldForGoldClientState : public ArrowTutorialStep {
 public:
  FirstGiveProcessedGoldForGoldClientState(TutorialStateMachine& machine, TutorialData& tutorialData,
                                           InventoryData& inventoryData, Hero* hero, NavigationArrow* navigationArrow,
                                           GoldClientsController* goldClientsController);
  const char* Name() const override { return "FirstGiveProcessedGoldForGoldClientState"; }
  int StepNumber() const override { return 11; }
  void Enter() override;
  void Update() override;

 private:
  void AimAtFirstClient();
  void OnDecreasedItem(ItemType itemType);
  TutorialData& _tutorialData;
  InventoryData& _inventoryData;
  wc::Ref<GoldClientsController> _goldClientsController;
  wc::Ref<wc::Transform> _aimedAt;
  bool _aimingAtClient = false;
  bool _done = false;
};

}  // namespace wildcat
