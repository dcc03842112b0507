/*
 * Registers the component that relays its object's collisions as events.
 */
#include "game/ItemsLogic/CollisionObserver.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(CollisionObserver);

}  // namespace wildcat
