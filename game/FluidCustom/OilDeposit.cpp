#include "game/FluidCustom/OilDeposit.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(OilDeposit);

}  // namespace wildcat
