// An oil factory's intake: while a car (or the worker) stands in the zone, it takes a fixed weight
// of oil out of the giver's inventory at a fixed rhythm; each take flies a drop into the factory
// and counts as one unit for the converter, however much the giver had left.
#pragma once

#include "engine/core/Event.h"
#include "game/FactoryLogic/GoodsCollector.h"

namespace wildcat {

class OilCollector : public GoodsCollector {
 public:
  OilCollector() : GoodsCollector(ItemType::Oil, "_collectOilCountPerOnce", "drops") {}

  // One unit has been taken in (raised at once, while its drop is still flying).
  wc::Event<> OilCollected;

 protected:
  void Collected() override { OilCollected.Invoke(); }
};

}  // namespace wildcat
