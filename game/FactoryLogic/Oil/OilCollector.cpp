/*
 * Registers the oil intake with the engine; its behaviour lives in GoodsCollector.
 */
#include "game/FactoryLogic/Oil/OilCollector.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(OilCollector);

}  // namespace wildcat
