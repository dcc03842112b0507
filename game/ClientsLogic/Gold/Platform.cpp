/*
 * Registers the platform component; its behaviour is inline in the header.
 */
#include "game/ClientsLogic/Gold/Platform.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Platform);

}  // namespace wildcat
