#include "game/UI/HUD/Transition/TransitionPanel.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/MiningSystem.h"

namespace wildcat {

WC_REGISTER_COMPONENT(TransitionPanel);

}  // namespace wildcat
