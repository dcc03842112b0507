#include "game/FactoryLogic/Gold/GoldFactory.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GoldFactory);

}  // namespace wildcat
