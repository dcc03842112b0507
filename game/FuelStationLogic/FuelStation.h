// A fuel station: it makes one barrel at a time, and the hero's fuel holder takes it.
#pragma once

#include "engine/scene/Ref.h"
#include "game/FuelStationLogic/FuelGenerator.h"
#include "game/FuelStationLogic/FuelGiver.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"

#include <memory>

namespace wildcat {

class FuelStation : public wc::Component {
 public:
  // Hands the generator the respawn-time table and the giver the barrel-capacity table.
  void Construct(std::shared_ptr<UpgradesConfig> upgradesConfig);
  wildcat::FuelGiver* FuelGiver() const { return _fuelGiver.get(); }
  FuelGenerator* Generator() const { return _fuelGenerator.get(); }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_fuelGenerator", _fuelGenerator);
    v("_fuelGiver", _fuelGiver);
  }

 private:
  wc::Ref<FuelGenerator> _fuelGenerator;
  wc::Ref<wildcat::FuelGiver> _fuelGiver;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
};

}  // namespace wildcat
