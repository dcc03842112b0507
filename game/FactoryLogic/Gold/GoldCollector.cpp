/*
 * Registers the gold intake with the engine; its behaviour lives in GoodsCollector.
 */
#include "game/FactoryLogic/Gold/GoldCollector.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GoldCollector);

}  // namespace wildcat
