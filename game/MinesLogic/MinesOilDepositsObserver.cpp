#include "game/MinesLogic/MinesOilDepositsObserver.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/MiningSystem.h"

namespace wildcat {

WC_REGISTER_COMPONENT(MinesOilDepositsObserver);

void MinesOilDepositsObserver::Construct(MiningSystem* miningSystem) { _miningSystem = miningSystem; }

}  // namespace wildcat
