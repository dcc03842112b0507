#include "game/ClientsLogic/Gold/GoldClientsController.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GoldClientsController);

}  // namespace wildcat
