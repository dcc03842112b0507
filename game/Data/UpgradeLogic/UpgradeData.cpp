/*
 * Ties the upgrade record of a new game to the config tables: each stat starts at level 0 with a
 * ceiling taken from its own table, and raising it stays within that ceiling.
 */
#include "game/Data/UpgradeLogic/UpgradeData.h"

#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"

#include <algorithm>

namespace wildcat {

void UpgradeData::IncreaseLevel() {
  // The inner max matters for an empty table: its count 0 gives MaxLevel -1, and std::clamp
  // requires the upper bound not to lie below the lower.
  CurrentLevel = std::clamp(CurrentLevel + 1, 0, std::max(0, MaxLevel));
  Increased.Invoke();
}

FuelStationsUpgradeData::FuelStationsUpgradeData(const UpgradesConfig& c)
    : RespawnTimeData(c.FuelStationRespawnLevelsData.MaxLevel()),
      CapacityData(c.FuelStationCapacityLevelsData.MaxLevel()) {}

ManipulatorUpgradeData::ManipulatorUpgradeData(const UpgradesConfig& c)
    : ForceData(c.DrillForceLevelsData.MaxLevel()),
      SizeData(c.DrillSizeLevelsData.MaxLevel()),
      FuelCapacityData(c.ManipulatorFuelCapacityData.MaxLevel()) {}

HeroCarUpgradeData::HeroCarUpgradeData(const UpgradesConfig& c)
    : CapacityData(c.HeroCapacityLevelsData.MaxLevel()), MovementSpeedData(c.HeroMovementSpeedLevelsData.MaxLevel()) {}

UpgradeLevelsData::UpgradeLevelsData(const UpgradesConfig& c)
    : FuelStationsUpgradeData(c), ManipulatorUpgradeData(c), HeroCarUpgradeData(c) {}

}  // namespace wildcat
