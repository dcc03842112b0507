#include "game/ControlPanelLogic/ControlPanel.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/UI/HUD/Control/ControlPanelUI.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ControlPanel);

void ControlPanel::Construct(ControlPanelUI* controlPanelUI, MiningSystem* miningSystem) {
  _controlPanelUI = controlPanelUI;
  _miningSystem = miningSystem;
}

}  // namespace wildcat
