#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Manipulator);

}  // namespace wildcat
