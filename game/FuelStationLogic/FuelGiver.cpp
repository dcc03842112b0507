/*
 * Builds a real barrel from the template when the keeper reports one ready, fills it and announces
 * the hand-out.
 */
#include "game/FuelStationLogic/FuelGiver.h"

#include "engine/scene/TypeRegistry.h"
#include "game/FuelStationLogic/FuelKeeper.h"
#include "game/StaticData/UpgradeValue.h"

namespace wildcat {

WC_REGISTER_COMPONENT(FuelGiver);

void FuelGiver::VisitFields(wc::FieldVisitor& v) {
  v("_fuelKeeper", _fuelKeeper);
  v("_barrelPrefab", _barrelPrefab);
}

void FuelGiver::LoadProgress(PlayerProgress& progress) {
  // Keeps a pointer into the progress rather than a copy; until this has run, NextBarrelCapacity
  // returns 0.
  _barrelCapacityData = &progress.UpgradeLevelsData.FuelStationsUpgradeData.CapacityData;
}

float FuelGiver::NextBarrelCapacity() const {
  return _barrelCapacityData ? CurrentValue(_capacityLevelsData, *_barrelCapacityData) : 0;
}

Barrel* FuelGiver::GiveBarrel() {
  if (!_fuelKeeper || !_fuelKeeper->FuelExist()) return nullptr;
  Barrel* barrel = _barrelPrefab.Instantiate();
  if (!barrel) return nullptr;
  barrel->SetCapacity(NextBarrelCapacity());
  barrel->transform().SetPosition(transform().position());
  // A keeper subscribed to this event lowers its ready flag, so the next call returns null until
  // another barrel is generated.
  FuelGave.Invoke();
  return barrel;
}

}  // namespace wildcat
