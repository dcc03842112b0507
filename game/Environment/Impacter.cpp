/*
 * Registers Impacter as a component; its methods sit in the header.
 */
#include "game/Environment/Impacter.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Impacter);

}  // namespace wildcat
