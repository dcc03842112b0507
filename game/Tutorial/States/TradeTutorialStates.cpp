#include "game/Tutorial/States/TradeTutorialStates.h"

#include "game/CashLogic/CashCollector.h"
#include "game/Data/Inventory/CashData.h"
#include "game/Data/Inventory/InventoryData.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/Player/Hero.h"
#include "game/Tutorial/States/MainTutorialStates.h"
#include "game/Tutorial/TutorialArrows/NavigationArrow.h"
#include "game/Tutorial/TutorialPointers.h"

namespace wildcat {

Factory* FirstFactory1(const std::vector<wc::Ref<Factory>>& factories) {
  for (auto& factory : factories)
    if (factory && factory->FactoryType() == FactoryType::Factory1) return factory.get();
  return nullptr;
}

// --- Step 4 ---------------------------------------------------------------------------------------

FirstGiveCollectedOilToFactoryState::FirstGiveCollectedOilToFactoryState(TutorialStateMachine& machine,
                                                                         InventoryData& inventoryData, Hero* hero,
                                                                         NavigationArrow* navigationArrow,
                                                                         const std::vector<Factory*>& factories)
    : _tutorialStateMachine(machine),
      _inventoryData(inventoryData),
      _hero(hero),
      _navigationArrow(navigationArrow),
      _factories(factories.begin(), factories.end()) {}

void FirstGiveCollectedOilToFactoryState::Enter() {
  _factory1 = FirstFactory1(_factories);
  _inventoryChanged = _inventoryData.CurrentCountChanged.Subscribe([this] { OnInventoryDataChanged(); });
  if (Factory* factory = _factory1.get())
    TutorialPointers::ShowArrow(_navigationArrow.get(), _hero.get(), factory->CollectOilPoint());
}

void FirstGiveCollectedOilToFactoryState::OnInventoryDataChanged() {
  if (_inventoryData.GetCurrentWeight() > 0) return;
  _inventoryChanged.Reset();
  TutorialPointers::HideArrow(_navigationArrow.get());
  _tutorialStateMachine.Enter<FirstCollectCashState>();
}

// --- Step 5 ---------------------------------------------------------------------------------------

FirstCollectCashState::FirstCollectCashState(TutorialStateMachine& machine, Hero* hero, CashData& cashData,
                                             NavigationArrow* navigationArrow, const std::vector<Factory*>& factories)
    : _tutorialStateMachine(machine),
      _hero(hero),
      _cashData(cashData),
      _navigationArrow(navigationArrow),
      _factories(factories.begin(), factories.end()) {}

void FirstCollectCashState::Enter() {
  _factory1 = FirstFactory1(_factories);
  _cashIncreased = _cashData.Increased.Subscribe([this](int) { OnCashIncreased(); });
  Factory* factory = _factory1.get();
  if (factory && factory->CashCollector())
    TutorialPointers::ShowArrow(_navigationArrow.get(), _hero.get(), &factory->CashCollector()->transform());
}

void FirstCollectCashState::OnCashIncreased() {
  _cashIncreased.Reset();
  TutorialPointers::HideArrow(_navigationArrow.get());
  _tutorialStateMachine.Enter<FirstGetFuelBarrelState>();
}

}  // namespace wildcat
