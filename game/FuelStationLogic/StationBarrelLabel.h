// The litres on the barrel that stands ready at the pump: what the giver will fill the next barrel
// with, kept up to date when the capacity upgrade is bought.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/FuelStationLogic/Barrel.h"
#include "game/FuelStationLogic/FuelGiver.h"
#include "game/Infrastructure/Services/ProgressServices.h"

namespace wildcat {

class StationBarrelLabel : public wc::Component, public ISavedProgressReader {
 public:
  void LoadProgress(PlayerProgress& progress) override;
  void VisitFields(wc::FieldVisitor& v) override {
    v("_barrel", _barrel);
    v("_fuelGiver", _fuelGiver);
  }
  // The giver reads the progress after this component: the first label waits for Start.
  void Start() override { Refresh(); }
  void OnDestroy() override { _increased.Reset(); }

 private:
  void Refresh();
  wc::Ref<Barrel> _barrel;
  wc::Ref<FuelGiver> _fuelGiver;
  wc::Subscription _increased;
};

}  // namespace wildcat
