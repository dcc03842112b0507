#include "game/UI/HUD/HeadUpDisplay.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/MiningSystem.h"

namespace wildcat {

WC_REGISTER_COMPONENT(HeadUpDisplay);

void HeadUpDisplay::Construct(UpgradesPointsEntersObserver* upgradesPointsEntersObserver,
                              MinesOilDepositsObserver* minesOilDepositsObserver,
                              std::shared_ptr<UpgradesConfig> upgradesConfig, WorkersSystem* workersSystem) {
  _upgradesConfig = std::move(upgradesConfig);
  if (_upgradePanelsHolder && _upgradesConfig) _upgradePanelsHolder->Construct(upgradesPointsEntersObserver, *_upgradesConfig);
  if (_changeLocationPanel) _changeLocationPanel->Construct(minesOilDepositsObserver);
  if (_hireWorkerPanel) _hireWorkerPanel->Construct(workersSystem);
}

void HeadUpDisplay::SetMiningSystem(MiningSystem* miningSystem) {
  if (_controlPanelUI) _controlPanelUI->SetMiningSystem(miningSystem);
  if (_transitionPanel) _transitionPanel->SetMiningSystem(miningSystem);
}

}  // namespace wildcat
