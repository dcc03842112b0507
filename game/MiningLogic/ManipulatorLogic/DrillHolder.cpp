/*
 * Registers the marker component, which has no fields or behaviour of its own.
 */
#include "game/MiningLogic/ManipulatorLogic/DrillHolder.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(DrillHolder);

}  // namespace wildcat
