/*
 * Copies the giver's next capacity to the standing barrel at Start and again each time the
 * capacity upgrade reports an increase.
 */
#include "game/FuelStationLogic/StationBarrelLabel.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(StationBarrelLabel);

void StationBarrelLabel::LoadProgress(PlayerProgress& progress) {
  _increased = progress.UpgradeLevelsData.FuelStationsUpgradeData.CapacityData.Increased.Subscribe([this] { Refresh(); });
}

void StationBarrelLabel::Refresh() {
  if (_barrel && _fuelGiver) _barrel->SetCapacity(_fuelGiver->NextBarrelCapacity());
}

}  // namespace wildcat
