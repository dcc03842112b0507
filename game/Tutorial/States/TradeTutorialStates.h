// The main tutorial's selling steps: hand the oil to the first refinery, then collect the cash its
// clients pay.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Tutorial/States/ArrowTutorialStep.h"

#include <vector>

namespace wildcat {

struct InventoryData;
struct CashData;

// Step 4: the arrow leads to the first refinery's intake; an empty car completes it (all its
// goods, not only the oil).
class FirstGiveCollectedOilToFactoryState : public ArrowTutorialStep {
 public:
  FirstGiveCollectedOilToFactoryState(TutorialStateMachine& machine, InventoryData& inventoryData, Hero* hero,
                                      NavigationArrow* navigationArrow, const std::vector<Factory*>& factories);
  const char* Name() const override { return "FirstGiveCollectedOilToFactoryState"; }
  int StepNumber() const override { return 4; }
  void Enter() override;

 private:
  void OnInventoryDataChanged();
  InventoryData& _inventoryData;
  std::vector<wc::Ref<Factory>> _factories;
  wc::Ref<Factory> _factory1;
};

// Step 5: the arrow leads to the first refinery's cash pad; any cash coming in completes it.
class FirstCollectCashState : public ArrowTutorialStep {
 public:
  FirstCollectCashState(TutorialStateMachine& machine, Hero* hero, CashData& cashData, NavigationArrow* navigationArrow,
                        const std::vector<Factory*>& factories);
  const char* Name() const override { return "FirstCollectCashState"; }
  int StepNumber() const override { return 5; }
  void Enter() override;

 private:
  void OnCashIncreased();
  CashData& _cashData;
  std::vector<wc::Ref<Factory>> _factories;
  wc::Ref<Factory> _factory1;
};

// The first refinery of the list whose type is Factory1, or null.
Factory* FirstFactory1(const std::vector<wc::Ref<Factory>>& factories);

}  // namespace wildcat
