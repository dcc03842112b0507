#include "game/WorkersLogic/WorkersSystem.h"

#include "engine/scene/TypeRegistry.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/MinesLogic/Mine.h"

namespace wildcat {

WC_REGISTER_COMPONENT(WorkersSystem);

void WorkersSystem::Construct(const std::vector<Mine*>& mines, const std::vector<Factory*>& factories) {
  _mines.assign(mines.begin(), mines.end());
  _factories.assign(factories.begin(), factories.end());
}

}  // namespace wildcat
