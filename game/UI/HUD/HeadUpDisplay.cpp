#include "game/UI/HUD/HeadUpDisplay.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/MiningSystem.h"

namespace wildcat {

WC_REGISTER_COMPONENT(HeadUpDisplay);

void HeadUpDisplay::VisitFields(wc::FieldVisitor& v) {
  v("_joystickPanel", _joystickPanel);
  v("_controlPanelUI", _controlPanelUI);
  v("_fuelCountPanel", _fuelCountPanel);
  v("_changeLocationPanel", _changeLocationPanel);
  v("_transitionPanel", _transitionPanel);
}

void HeadUpDisplay::Construct(UpgradesPointsEntersObserver*, MinesOilDepositsObserver* minesOilDepositsObserver,
                              std::shared_ptr<UpgradesConfig> upgradesConfig, WorkersSystem*) {
  _upgradesConfig = std::move(upgradesConfig);
  if (_changeLocationPanel) _changeLocationPanel->Construct(minesOilDepositsObserver);
}

void HeadUpDisplay::SetMiningSystem(MiningSystem* miningSystem) {
  if (_joystickPanel) _joystickPanel->SetMiningSystem(miningSystem);
  if (_controlPanelUI) _controlPanelUI->SetMiningSystem(miningSystem);
  if (_fuelCountPanel) _fuelCountPanel->SetMiningSystem(miningSystem);
  if (_transitionPanel) _transitionPanel->SetMiningSystem(miningSystem);
}

}  // namespace wildcat
