/*
 * Guides the player through selling: first emptying the car at the refinery, then picking up the
 * cash. Each Enter finds the factory, subscribes to a data event and points the arrow; the event's
 * handler then completes the step with the next one. Completion rests on the inventory and cash
 * data alone, not on reaching the place the arrow shows.
 */
#include "game/Tutorial/States/TradeTutorialStates.h"

#include "game/CashLogic/CashCollector.h"
#include "game/Data/Inventory/CashData.h"
#include "game/Data/Inventory/InventoryData.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/Tutorial/States/MainTutorialStates.h"

namespace wildcat {

Factory* FirstFactory1(const std::vector<wc::Ref<Factory>>& factories) {
  // List order decides between several matches, and null references are passed over: for null,
  // another type, Factory1, Factory1 the third entry is returned.
  for (auto& factory : factories)
    if (factory && factory->FactoryType() == FactoryType::Factory1) return factory.get();
  return nullptr;
}

// --- Step 4 ---------------------------------------------------------------------------------------

FirstGiveCollectedOilToFactoryState::FirstGiveCollectedOilToFactoryState(TutorialStateMachine& machine,
                                                                         InventoryData& inventoryData, Hero* hero,
                                                                         NavigationArrow* navigationArrow,
                                                                         const std::vector<Factory*>& factories)
    : ArrowTutorialStep(machine, hero, navigationArrow), _inventoryData(inventoryData), _factories(Refs(factories)) {}

void FirstGiveCollectedOilToFactoryState::Enter() {
  _factory1 = FirstFactory1(_factories);
  // The subscription does not depend on the factory: with none found there is no arrow, but
  // emptying the car still completes the step.
  _completion = _inventoryData.CurrentCountChanged.Subscribe([this] { OnInventoryDataChanged(); });
  if (Factory* factory = _factory1.get()) ShowArrow(factory->CollectOilPoint());
}

void FirstGiveCollectedOilToFactoryState::OnInventoryDataChanged() {
  // Goods may leave bit by bit, and each change lands here: with weights of 3, 2 and 1 the step
  // goes on, and at 0 it completes.
  if (_inventoryData.GetCurrentWeight() > 0) return;
  CompleteWith<FirstCollectCashState>();
}

// --- Step 5 ---------------------------------------------------------------------------------------

FirstCollectCashState::FirstCollectCashState(TutorialStateMachine& machine, Hero* hero, CashData& cashData,
                                             NavigationArrow* navigationArrow, const std::vector<Factory*>& factories)
    : ArrowTutorialStep(machine, hero, navigationArrow), _cashData(cashData), _factories(Refs(factories)) {}

void FirstCollectCashState::Enter() {
  _factory1 = FirstFactory1(_factories);
  // The amount passed by the event is ignored, as any increase is enough.
  _completion = _cashData.Increased.Subscribe([this](int) { OnCashIncreased(); });
  Factory* factory = _factory1.get();
  if (factory && factory->CashCollector()) ShowArrow(&factory->CashCollector()->transform());
}

void FirstCollectCashState::OnCashIncreased() {
  CompleteWith<FirstGetFuelBarrelState>();
}

}  // namespace wildcat
