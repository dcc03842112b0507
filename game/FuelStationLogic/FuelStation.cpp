/*
 * Passes the upgrade tables on to the station's generator and giver; with a null config both keep
 * the tables they had.
 */
#include "game/FuelStationLogic/FuelStation.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(FuelStation);

void FuelStation::Construct(std::shared_ptr<UpgradesConfig> upgradesConfig) {
  _upgradesConfig = std::move(upgradesConfig);
  if (!_upgradesConfig) return;
  if (_fuelGenerator) _fuelGenerator->SetRespawnData(_upgradesConfig->FuelStationRespawnLevelsData);
  if (_fuelGiver) _fuelGiver->SetCapacityData(_upgradesConfig->FuelStationCapacityLevelsData);
}

}  // namespace wildcat
