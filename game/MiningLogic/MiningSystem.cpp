#include "game/MiningLogic/MiningSystem.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MinesLogic/MinesEntersObserver.h"
#include "game/UI/HUD/HeadUpDisplay.h"

namespace wildcat {

WC_REGISTER_COMPONENT(MiningSystem);

void MiningSystem::Construct(HeadUpDisplay* headUpDisplay, MinesEntersObserver* minesEntersObserver,
                             std::shared_ptr<UpgradesConfig> upgradesConfig) {
  _headUpDisplay = headUpDisplay;
  _minesEntersObserver = minesEntersObserver;
  _upgradesConfig = std::move(upgradesConfig);
}

void MiningSystem::LoadProgress(PlayerProgress& progress) { _fuelsData = &progress.FuelsData; }

}  // namespace wildcat
