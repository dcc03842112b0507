// Hands the ready barrel to a fuel holder, filled with the capacity of the current upgrade level
// (read at hand-out, so an upgrade affects the next barrel).
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"
#include "game/FuelStationLogic/Barrel.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/StaticData/ValuePriceData.h"

namespace wildcat {

class FuelKeeper;

class FuelGiver : public wc::Component, public ISavedProgressReader {
 public:
  wc::Event<> FuelGave;

  void SetCapacityData(const ValuePriceData& capacityLevelsData) { _capacityLevelsData = capacityLevelsData; }
  void LoadProgress(PlayerProgress& progress) override;
  // The new barrel at the giver, or null when none is ready.
  Barrel* GiveBarrel();
  // What the next barrel will hold at the current capacity level.
  float NextBarrelCapacity() const;
  UpgradeData* CapacityData() const { return _barrelCapacityData; }

  void VisitFields(wc::FieldVisitor& v) override;

 private:
  wc::Ref<FuelKeeper> _fuelKeeper;
  wc::TemplateRef<Barrel> _barrelPrefab;
  ValuePriceData _capacityLevelsData;
  UpgradeData* _barrelCapacityData = nullptr;
};

}  // namespace wildcat
