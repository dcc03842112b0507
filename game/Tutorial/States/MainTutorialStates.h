// The main tutorial of the first location: drive to the first mine, work it, collect its oil,
// sell it, collect the cash, fetch a fuel barrel and bring it to the mine.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Tutorial/MineVisitGuide.h"
#include "game/Tutorial/States/ArrowTutorialStep.h"

#include <vector>

namespace wildcat {

class ICollectableItem;
struct InventoryData;
struct TutorialData;

// Step 0: the arrow leads to the first mine's entrance; entering it completes the step. The mine
// gets 70% of its tank on entry to the step, so the first visit never meets an empty tank.
class FirstMoveToMineEnterState : public ArrowTutorialStep {
 public:
  const char* Name() const override { return "FirstMoveToMineEnterState"; }
  static constexpr float StartFuelPercent = 70;
  FirstMoveToMineEnterState(TutorialStateMachine& machine, NavigationArrow* navigationArrow, Hero* hero,
                            const std::vector<Mine*>& mines);
  int StepNumber() const override { return 0; }
  void Enter() override;

 private:
  void OnMineEntered();
  std::vector<wc::Ref<Mine>> _mines;
  wc::Ref<Mine> _mine1;
};

// Step 3, the one with a moving target: the mine throws its goods to one side only, and the
// arrow leads to one of the items lying there until the car is full. While the car is still in
// the mine, the hands show how the visit is finished.
class FirstCollectOilState : public ArrowTutorialStep {
 public:
  const char* Name() const override { return "FirstCollectOilState"; }
  FirstCollectOilState(TutorialStateMachine& machine, InventoryData& inventoryData, Hero* hero,
                       NavigationArrow* navigationArrow, const std::vector<Mine*>& mines, MineVisitGuide mineVisitGuide);
  int StepNumber() const override { return 3; }
  void Enter() override;
  void Update() override;

 private:
  bool TrySetRandomTarget();
  void SetTarget(ICollectableItem* item);
  void OnCollectedTarget(ICollectableItem* item);
  void OnInventoryDataChanged();

  InventoryData& _inventoryData;
  std::vector<wc::Ref<Mine>> _mines;
  wc::Ref<Mine> _mine1;
  // Set once a target was chosen, and kept when that target goes: only a pick-up chooses again.
  wc::Ref<ICollectableItem> _currentTarget;
  bool _hasTarget = false;
  struct Watched {
    ICollectableItem* item;
    wc::Subscription collected;
  };
  std::vector<Watched> _watchedTargets;
  // The oil comes out only when the visit is over: until then the hands see the player through it.
  MineVisitGuide _mineVisitGuide;
};

// Step 6: the arrow leads to the first fuel station; the station handing out a barrel completes it.
class FirstGetFuelBarrelState : public ArrowTutorialStep {
 public:
  const char* Name() const override { return "FirstGetFuelBarrelState"; }
  FirstGetFuelBarrelState(TutorialStateMachine& machine, Hero* hero, NavigationArrow* navigationArrow,
                          const std::vector<FuelStation*>& fuelStations);
  int StepNumber() const override { return 6; }
  void Enter() override;

 private:
  void OnFuelGave();
  std::vector<wc::Ref<FuelStation>> _fuelStations;
  wc::Ref<FuelStation> _fuelStation;
};

// Step 7: the arrow leads to the first mine's fuel intake; fuel reaching the mine ends the main
// tutorial, which is saved at once.
class FirstGiveFuelBarrelState : public ArrowTutorialStep {
 public:
  const char* Name() const override { return "FirstGiveFuelBarrelState"; }
  FirstGiveFuelBarrelState(TutorialStateMachine& machine, TutorialData& tutorialData, Hero* hero,
                           NavigationArrow* navigationArrow, const std::vector<Mine*>& mines);
  int StepNumber() const override { return 7; }
  void Enter() override;

 private:
  void OnCollectedFuel();
  TutorialData& _tutorialData;
  std::vector<wc::Ref<Mine>> _mines;
  wc::Ref<Mine> _mine1;
};

// The first mine of the list whose type is Mine1, or null.
Mine* FirstMine1(const std::vector<wc::Ref<Mine>>& mines);
// Saves the progress through the save service (the end of each tutorial is a save moment).
void SaveTutorialProgress();

}  // namespace wildcat
