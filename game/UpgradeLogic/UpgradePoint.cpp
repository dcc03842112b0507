#include "game/UpgradeLogic/UpgradePoint.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(UpgradePoint);

}  // namespace wildcat
