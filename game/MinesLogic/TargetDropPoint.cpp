/*
 * Registers the drop point component; its one field and accessor are inline.
 */
#include "game/MinesLogic/TargetDropPoint.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(TargetDropPoint);

}  // namespace wildcat
