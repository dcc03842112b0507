// The seven upgrade tables. The value in force for a stat is Values[CurrentLevel] of its table and
// the next price Prices[CurrentLevel]. The numbers live in assets/Resources/Configs/UpgradesConfig.json
// (their reasoning in docs/TUNING.md).
#pragma once

#include "engine/scene/Resources.h"
#include "game/StaticData/ValuePriceData.h"

namespace wildcat {

class UpgradesConfig : public wc::Asset {
 public:
  ValuePriceData FuelStationRespawnLevelsData;
  ValuePriceData FuelStationCapacityLevelsData;
  ValuePriceData HeroCapacityLevelsData;
  ValuePriceData HeroMovementSpeedLevelsData;
  ValuePriceData DrillForceLevelsData;
  ValuePriceData DrillSizeLevelsData;
  ValuePriceData ManipulatorFuelCapacityData;

  void VisitFields(wc::FieldVisitor& v) override {
    v("FuelStationRespawnLevelsData", FuelStationRespawnLevelsData);
    v("FuelStationCapacityLevelsData", FuelStationCapacityLevelsData);
    v("HeroCapacityLevelsData", HeroCapacityLevelsData);
    v("HeroMovementSpeedLevelsData", HeroMovementSpeedLevelsData);
    v("DrillForceLevelsData", DrillForceLevelsData);
    v("DrillSizeLevelsData", DrillSizeLevelsData);
    v("ManipulatorFuelCapacityData", ManipulatorFuelCapacityData);
  }
};

}  // namespace wildcat
