/*
 * Holds four steps of the main tutorial and two helpers, one finding the first mine of type Mine1
 * and one saving progress. Entering the mine and filling the car lead on to steps defined
 * elsewhere, while getting a fuel barrel leads straight to delivering it. Each step looks up its
 * mine or station in Enter, subscribes there to the event that completes it, and leaves through
 * CompleteWith. Only the oil step also works in Update and keeps further subscriptions, one for
 * each item it has aimed at.
 */
#include "game/Tutorial/States/MainTutorialStates.h"

#include "engine/core/Random.h"
#include "game/Data/Inventory/InventoryData.h"
#include "game/FuelStationLogic/FuelStation.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/MinesLogic/Mine.h"
#include "game/Tutorial/States/EmptyState.h"
#include "game/Tutorial/States/TradeTutorialStates.h"
#include "game/Tutorial/States/MiningTutorialStates.h"
#include "game/Tutorial/TutorialArrows/NavigationArrow.h"

namespace wildcat {

// Goes by list order and skips mines that have gone. Returns null if no Mine1 is left, which each
// caller has to check.
Mine* FirstMine1(const std::vector<wc::Ref<Mine>>& mines) {
  for (auto& mine : mines)
    if (mine && mine->MineType() == MineType::Mine1) return mine.get();
  return nullptr;
}

// Without a registered save service this does nothing, and the tutorial carries on.
void SaveTutorialProgress() {
  if (auto* save = AllServices::Container().Single<ISaveLoadService>()) save->SaveProgress();
}

// --- Step 0 ---------------------------------------------------------------------------------------

FirstMoveToMineEnterState::FirstMoveToMineEnterState(TutorialStateMachine& machine, NavigationArrow* navigationArrow,
                                                     Hero* hero, const std::vector<Mine*>& mines)
    : ArrowTutorialStep(machine, hero, navigationArrow), _mines(Refs(mines)) {}

void FirstMoveToMineEnterState::Enter() {
  _mine1 = FirstMine1(_mines);
  Mine* mine = _mine1.get();
  if (!mine) return;
  // Subscribes to this one mine, so driving into another doesn't complete the step.
  _completion = mine->Entered.Subscribe([this](Mine*) { OnMineEntered(); });
  // The fuel view is optional, and the step works the same without it.
  if (auto* fuelView = mine->MineFuelViewController()) fuelView->SetPercentValue(StartFuelPercent);
  ShowArrow(mine->EnterPointTransform());
}

void FirstMoveToMineEnterState::OnMineEntered() {
  _mine1.Reset();
  CompleteWith<ActivateMiningSystemState>();
}

// --- Step 3 ---------------------------------------------------------------------------------------

FirstCollectOilState::FirstCollectOilState(TutorialStateMachine& machine, InventoryData& inventoryData, Hero* hero,
                                           NavigationArrow* navigationArrow, const std::vector<Mine*>& mines,
                                           MineVisitGuide mineVisitGuide)
    : ArrowTutorialStep(machine, hero, navigationArrow),
      _inventoryData(inventoryData),
      _mines(Refs(mines)),
      _mineVisitGuide(std::move(mineVisitGuide)) {}

// Activates only the left side of the mine for this step; all sides are activated again when the
// car is full. The arrow gets no target here, since there may be no items yet.
void FirstCollectOilState::Enter() {
  _mine1 = FirstMine1(_mines);
  if (Mine* mine = _mine1.get()) mine->ActivateSide(SideType::Left);
  _completion = _inventoryData.CurrentCountChanged.Subscribe([this] { OnInventoryDataChanged(); });
}

void FirstCollectOilState::Update() {
  _mineVisitGuide.Update();
  // Retries until the first item has been found. From then on _hasTarget stays true, and new
  // targets are chosen when the inventory changes.
  if (!_hasTarget) TrySetRandomTarget();
}

bool FirstCollectOilState::TrySetRandomTarget() {
  Mine* mine = _mine1.get();
  ItemsSpawner* spawner = mine ? mine->ItemsSpawner() : nullptr;
  if (!spawner) return false;
  std::vector<ICollectableItem*> items = spawner->SpawnedItems();
  if (items.empty()) return false;
  // Relies on the upper bound being left out of the range: with 3 items the valid indexes are 0 to
  // 2, and an index of 3 would read past the end.
  SetTarget(items[size_t(wc::Random::Range(0, int(items.size())))]);
  return true;
}

void FirstCollectOilState::SetTarget(ICollectableItem* item) {
  _currentTarget = item;
  _hasTarget = true;
  // The earlier targets stay watched: the item being picked up arrives after the arrow has moved
  // on, and its arrival is what freezes the arrow until the next pick-up.
  _watchedTargets.push_back({item, item->Collected.Subscribe([this](ICollectableItem* i) { OnCollectedTarget(i); })});
  ShowArrow(&item->transform());
}

// Drops one entry for the item and leaves the arrow without a target. The loop must stop after the
// erase, which makes its iterator invalid.
void FirstCollectOilState::OnCollectedTarget(ICollectableItem* item) {
  for (auto it = _watchedTargets.begin(); it != _watchedTargets.end(); ++it)
    if (it->item == item) {
      _watchedTargets.erase(it);
      break;
    }
  if (auto* arrow = _navigationArrow.get()) arrow->UnsetTarget();
}

void FirstCollectOilState::OnInventoryDataChanged() {
  if (_inventoryData.IsFull()) {
    // The watched items are dropped before the next step is entered. Otherwise one collected later
    // would call OnCollectedTarget and take away the target which that step has just given the
    // shared arrow.
    _watchedTargets.clear();
    _mineVisitGuide.Hide();
    if (Mine* mine = _mine1.get()) mine->ActivateAllSides();
    CompleteWith<FirstGiveCollectedOilToFactoryState>();
    return;
  }
  // Each change that doesn't fill the car draws a new random item. If nothing is lying about, the
  // arrow is left as it was.
  TrySetRandomTarget();
}

// --- Step 6 ---------------------------------------------------------------------------------------

FirstGetFuelBarrelState::FirstGetFuelBarrelState(TutorialStateMachine& machine, Hero* hero,
                                                 NavigationArrow* navigationArrow,
                                                 const std::vector<FuelStation*>& fuelStations)
    : ArrowTutorialStep(machine, hero, navigationArrow), _fuelStations(Refs(fuelStations)) {}

// Uses the first station that still exists. If it has no fuel giver, later stations are not tried,
// and neither the arrow nor the subscription is set up.
void FirstGetFuelBarrelState::Enter() {
  for (auto& station : _fuelStations)
    if (station) {
      _fuelStation = station;
      break;
    }
  FuelStation* station = _fuelStation.get();
  if (!station || !station->FuelGiver()) return;
  _completion = station->FuelGiver()->FuelGave.Subscribe([this] { OnFuelGave(); });
  ShowArrow(&station->transform());
}

void FirstGetFuelBarrelState::OnFuelGave() {
  CompleteWith<FirstGiveFuelBarrelState>();
}

// --- Step 7 ---------------------------------------------------------------------------------------

FirstGiveFuelBarrelState::FirstGiveFuelBarrelState(TutorialStateMachine& machine, TutorialData& tutorialData,
                                                   Hero* hero, NavigationArrow* navigationArrow,
                                                   const std::vector<Mine*>& mines)
    : ArrowTutorialStep(machine, hero, navigationArrow), _tutorialData(tutorialData), _mines(Refs(mines)) {}

void FirstGiveFuelBarrelState::Enter() {
  _mine1 = FirstMine1(_mines);
  Mine* mine = _mine1.get();
  FuelCollector* intake = mine ? mine->FuelCollector() : nullptr;
  if (!intake) return;
  // The amount delivered is ignored: the first fuel this intake collects completes the step,
  // however little it is.
  _completion = intake->CollectedFuel.Subscribe([this](float) { OnCollectedFuel(); });
  // The barrel goes to the mine's fuel intake, beside the entrance: aiming at the entrance would
  // lead the car into the mine with the barrel still on board.
  ShowArrow(&intake->transform());
}

// Marks the main tutorial as completed before saving, so that the save can carry the flag, and
// then enters the idle state. The gold steps are not started from here.
void FirstGiveFuelBarrelState::OnCollectedFuel() {
  _tutorialData.IsMainTutorialCompleted = true;
  SaveTutorialProgress();
  CompleteWith<EmptyState>();
}

}  // namespace wildcat
