/*
 * Runs the gold tutorial as a chain of four steps, each entered by the one before through
 * CompleteWith. Enter subscribes to an inventory event, and the handler checks the goods on board,
 * or the kind that left, before it moves on. The two middle steps aim the arrow once, on entry,
 * while the first and the last keep aiming from Update because their targets come and go. Those
 * two also set _done on completion, so that a later Update can't bring the arrow back.
 */
#include "game/Tutorial/States/GoldTutorialStates.h"

#include "game/ClientsLogic/Gold/GoldClientsController.h"
#include "game/Data/Inventory/InventoryData.h"
#include "game/FactoryLogic/Gold/GoldFactory.h"
#include "game/MinesLogic/Mine.h"
#include "game/Tutorial/States/EmptyState.h"
#include "game/Player/Hero.h"
#include "game/Tutorial/States/MainTutorialStates.h"
#include "game/Tutorial/TutorialArrows/NavigationArrow.h"

namespace wildcat {

namespace {
// Passes over handles whose factory has gone and returns null when none is left; callers then show
// no arrow but still wait for their event.
GoldFactory* FirstGoldFactory(const std::vector<wc::Ref<GoldFactory>>& factories) {
  for (auto& factory : factories)
    if (factory) return factory.get();
  return nullptr;
}
}  // namespace

// --- Step 8 ---------------------------------------------------------------------------------------

FirstCollectGoldItemsState::FirstCollectGoldItemsState(TutorialStateMachine& machine, InventoryData& inventoryData,
                                                       Hero* hero, NavigationArrow* navigationArrow,
                                                       const std::vector<Mine*>& mines, MineVisitGuide mineVisitGuide)
    : ArrowTutorialStep(machine, hero, navigationArrow),
      _inventoryData(inventoryData),
      _mines(Refs(mines)),
      _mineVisitGuide(std::move(mineVisitGuide)) {}

// Leaves the arrow alone: the first Update finds the goal and aims it.
void FirstCollectGoldItemsState::Enter() {
  _completion = _inventoryData.CurrentCountChanged.Subscribe([this] { OnInventoryDataChanged(); });
}

void FirstCollectGoldItemsState::Update() {
  if (_done) return;
  _mineVisitGuide.Update();
  // In the mine there is no goal, so the arrow gives way to the guide's hands.
  wc::Transform* goal = _mineVisitGuide.InMine() ? nullptr : GoldGoal();
  // Nothing is done when the goal is unchanged and the arrow's visibility agrees with it.
  // Comparing the goal alone would not do: if the target has gone, its handle and the new goal can
  // both be null while the arrow is still showing, and it must be hidden.
  if (goal == _goal.get() && (goal != nullptr) == (_navigationArrow && _navigationArrow->gameObject().activeSelf()))
    return;
  _goal = goal;
  if (goal)
    ShowArrow(goal);
  else
    HideArrow();
}

// Searches in two passes: all lying raw gold is compared by distance from the hero car, and only
// if there is none are the entrances tried. Returns null without a hero, or with neither gold nor
// an open entrance.
wc::Transform* FirstCollectGoldItemsState::GoldGoal() const {
  Hero* hero = _hero.get();
  if (!hero) return nullptr;
  wc::Vec3 at = hero->transform().position();
  wc::Transform* nearest = nullptr;
  float best = 0;
  for (auto& mine : _mines) {
    ItemsSpawner* spawner = mine ? mine->ItemsSpawner() : nullptr;
    if (!spawner) continue;
    for (ICollectableItem* item : spawner->SpawnedItems()) {
      if (!item->Item() || item->Item()->ItemType != ItemType::RawGold) continue;
      float d = wc::Distance(item->transform().position(), at);
      // The first match is taken whatever its distance, since best starts at 0 and no distance
      // could be below that.
      if (!nearest || d < best) nearest = &item->transform(), best = d;
    }
  }
  if (nearest) return nearest;
  for (auto& mine : _mines) {
    EnterObserver* entrance = mine ? mine->GetEnterObserver() : nullptr;
    // Entrances are taken in list order, not by distance.
    if (entrance && !entrance->IsLocked()) return mine->EnterPointTransform();
  }
  return nullptr;
}

void FirstCollectGoldItemsState::OnInventoryDataChanged() {
  // The event also fires for other goods, so a change that leaves no raw gold on board is ignored.
  if (_inventoryData.GetItemWeight(ItemType::RawGold) <= 0) return;
  _done = true;
  // The hands must go before the next step is entered, as this step's Update, which would
  // otherwise hide them, no longer reaches the guide.
  _mineVisitGuide.Hide();
  CompleteWith<FirstGiveCollectedRawGoldToGoldFactoryState>();
}

// --- Step 9 ---------------------------------------------------------------------------------------

FirstGiveCollectedRawGoldToGoldFactoryState::FirstGiveCollectedRawGoldToGoldFactoryState(
    TutorialStateMachine& machine, InventoryData& inventoryData, Hero* hero, NavigationArrow* navigationArrow,
    const std::vector<GoldFactory*>& goldFactories)
    : ArrowTutorialStep(machine, hero, navigationArrow), _inventoryData(inventoryData), _goldFactories(Refs(goldFactories)) {}

void FirstGiveCollectedRawGoldToGoldFactoryState::Enter() {
  _completion = _inventoryData.CurrentCountChanged.Subscribe([this] { OnInventoryDataChanged(); });
  if (GoldFactory* factory = FirstGoldFactory(_goldFactories))
    ShowArrow(factory->CollectPoint());
}

void FirstGiveCollectedRawGoldToGoldFactoryState::OnInventoryDataChanged() {
  // The load may be handed over in parts: going from 8 to 2 keeps the step waiting, and going from
  // 2 to 0 completes it.
  if (_inventoryData.GetItemWeight(ItemType::RawGold) > 0) return;
  CompleteWith<FirstCollectProcessedGoldState>();
}

// --- Step 10 --------------------------------------------------------------------------------------

FirstCollectProcessedGoldState::FirstCollectProcessedGoldState(TutorialStateMachine& machine,
                                                               InventoryData& inventoryData, Hero* hero,
                                                               NavigationArrow* navigationArrow,
                                                               const std::vector<GoldFactory*>& goldFactories)
    : ArrowTutorialStep(machine, hero, navigationArrow), _inventoryData(inventoryData), _goldFactories(Refs(goldFactories)) {}

void FirstCollectProcessedGoldState::Enter() {
  _completion = _inventoryData.CurrentCountChanged.Subscribe([this] { OnInventoryDataChanged(); });
  if (GoldFactory* factory = FirstGoldFactory(_goldFactories))
    ShowArrow(factory->GoldKeepPoint());
}

void FirstCollectProcessedGoldState::OnInventoryDataChanged() {
  // Looks at the weight on board, not at what changed, so a change in another good also completes
  // the step if processed gold is already in the car.
  if (_inventoryData.GetItemWeight(ItemType::ProcessedGold) == 0) return;
  CompleteWith<FirstGiveProcessedGoldForGoldClientState>();
}

// --- Step 11 --------------------------------------------------------------------------------------

FirstGiveProcessedGoldForGoldClientState::FirstGiveProcessedGoldForGoldClientState(
    TutorialStateMachine& machine, TutorialData& tutorialData, InventoryData& inventoryData, Hero* hero,
    NavigationArrow* navigationArrow, GoldClientsController* goldClientsController)
    : ArrowTutorialStep(machine, hero, navigationArrow),
      _tutorialData(tutorialData),
      _inventoryData(inventoryData),
      _goldClientsController(goldClientsController) {}

void FirstGiveProcessedGoldForGoldClientState::Enter() {
  // Listens for goods leaving instead of checking the total: with 5 bars on board, the first one
  // handed over is enough and the other 4 don't matter.
  _completion = _inventoryData.DecreasedItem.Subscribe([this](ItemType type) { OnDecreasedItem(type); });
  AimAtFirstClient();
}

void FirstGiveProcessedGoldForGoldClientState::Update() {
  // Until a client stands to be aimed at, and again if the one aimed at has gone.
  if (!_done && (!_aimingAtClient || !_aimedAt)) AimAtFirstClient();
}

// Takes the first client that has a collect point, and otherwise the first platform that isn't
// busy. Without a controller, or with neither of these, the arrow stays as it is and Update tries
// again.
void FirstGiveProcessedGoldForGoldClientState::AimAtFirstClient() {
  GoldClientsController* controller = _goldClientsController.get();
  if (!controller) return;
  wc::Transform* target = nullptr;
  for (auto& client : controller->Clients())
    if (client && client->CollectedPoint()) {
      target = client->CollectedPoint();
      break;
    }
  // Has to be set before the early return below, because Update reads it to decide whether to go
  // on looking for a client.
  _aimingAtClient = target != nullptr;
  if (!target) {
    // No client yet: the platform the first one will take, at the end of its way up.
    for (auto& platform : controller->Platforms()) {
      if (!platform || platform->IsBusy()) continue;
      const auto& path = platform->VisitPath();
      // The last point of the visit path is where the arrow goes; a platform with an empty path,
      // or whose last point has gone, is aimed at directly.
      target = !path.empty() && path.back() ? path.back().get() : &platform->transform();
      break;
    }
  }
  if (!target || target == _aimedAt.get()) return;
  _aimedAt = target;
  ShowArrow(target);
}

void FirstGiveProcessedGoldForGoldClientState::OnDecreasedItem(ItemType itemType) {
  if (itemType != ItemType::ProcessedGold) return;
  _done = true;
  // The flag is set before the save, so that the saved progress can include it.
  _tutorialData.IsGoldCollectingTutorialCompleted = true;
  SaveTutorialProgress();
  CompleteWith<EmptyState>();
}

}  // namespace wildcat
