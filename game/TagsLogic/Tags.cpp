/*
 * Registers each marker class of the header with the engine's type registry; the data they hold is
 * in the header.
 */
#include "game/TagsLogic/Tags.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {
WC_REGISTER_COMPONENT(HeroPointTag);
WC_REGISTER_COMPONENT(MineTag);
WC_REGISTER_COMPONENT(FactoryTag);
WC_REGISTER_COMPONENT(GoldFactoryTag);
WC_REGISTER_COMPONENT(FuelStationTag);
WC_REGISTER_COMPONENT(WorkersSystemTag);
WC_REGISTER_COMPONENT(GoldClientsControllerTag);
}  // namespace wildcat
