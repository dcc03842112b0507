#include "game/UI/HUD/Control/ControlPanelUI.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/MiningSystem.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ControlPanelUI);

MiningSystem* ControlPanelUI::MiningSystem() const { return _miningSystem.get(); }

}  // namespace wildcat
