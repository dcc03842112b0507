/*
 * Sums handed-in goods, kind by kind, into the current visit's table.
 */
#include "game/FluidCustom/CollectedOilCounter.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(CollectedOilCounter);

void CollectedOilCounter::AddItems(const GoodsTable& items) {
  for (const auto& [type, weight] : items) (*_itemsWeights)[type] += weight;
}

}  // namespace wildcat
