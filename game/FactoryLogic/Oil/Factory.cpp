#include "game/FactoryLogic/Oil/Factory.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Factory);

}  // namespace wildcat
