/*
 * Registers the collider switch, whose whole behaviour is inline in its header.
 */
#include "game/ItemsLogic/ItemPhysicsLogic.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ItemPhysicsLogic);

}  // namespace wildcat
