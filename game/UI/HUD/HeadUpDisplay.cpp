/*
 * Passes the level's services down to the overlay's panels in two steps: Construct gives out the
 * upgrade table, the two observers and the workers system, and SetMiningSystem gives the mining
 * system to the panels that follow it. A panel whose reference is empty is skipped, so the rest
 * still get theirs.
 */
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
  v("_upgradePanelsHolder", _upgradePanelsHolder);
  v("_hireWorkerPanel", _hireWorkerPanel);
}

void HeadUpDisplay::Construct(UpgradesPointsEntersObserver* upgradesPointsEntersObserver,
                              MinesOilDepositsObserver* minesOilDepositsObserver,
                              std::shared_ptr<UpgradesConfig> upgradesConfig, WorkersSystem* workersSystem) {
  // The table is handed on by plain reference, so this shared pointer is kept to hold it alive.
  // With a null table the upgrade window is not constructed at all.
  _upgradesConfig = std::move(upgradesConfig);
  if (_upgradePanelsHolder && _upgradesConfig) _upgradePanelsHolder->Construct(upgradesPointsEntersObserver, *_upgradesConfig);
  if (_changeLocationPanel) _changeLocationPanel->Construct(minesOilDepositsObserver);
  if (_hireWorkerPanel) _hireWorkerPanel->Construct(workersSystem);
}

void HeadUpDisplay::SetMiningSystem(MiningSystem* miningSystem) {
  if (_joystickPanel) _joystickPanel->SetMiningSystem(miningSystem);
  if (_controlPanelUI) _controlPanelUI->SetMiningSystem(miningSystem);
  if (_fuelCountPanel) _fuelCountPanel->SetMiningSystem(miningSystem);
  if (_transitionPanel) _transitionPanel->SetMiningSystem(miningSystem);
}

}  // namespace wildcat
