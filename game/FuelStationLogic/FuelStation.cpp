#include "game/FuelStationLogic/FuelStation.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(FuelStation);

}  // namespace wildcat
