// The gold works' intake, the twin of the oil factory's: while a car stands in the zone it takes raw
// gold out of the car at a fixed rhythm; each take flies a nugget in and counts as one unit.
#pragma once

#include "engine/core/Event.h"
#include "game/FactoryLogic/GoodsCollector.h"

namespace wildcat {

class GoldCollector : public GoodsCollector {
 public:
  GoldCollector() : GoodsCollector(ItemType::RawGold, "_collectItemCountPerOnce", "nuggets") {}

  // One unit has been taken in (raised at once, while its nugget is still flying).
  wc::Event<> ItemCollected;

 protected:
  void Collected() override { ItemCollected.Invoke(); }
};

}  // namespace wildcat
