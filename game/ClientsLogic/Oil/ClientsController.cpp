#include "game/ClientsLogic/Oil/ClientsController.h"

#include "engine/scene/TypeRegistry.h"
#include "game/FactoryLogic/Oil/Factory.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ClientsController);

void ClientsController::Construct(const std::vector<Factory*>& oilFactories) {
  _oilFactories.assign(oilFactories.begin(), oilFactories.end());
}

}  // namespace wildcat
