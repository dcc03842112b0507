/*
 * Ties one mine's stored fuel to its percentage text, its tank capacity and the lock on its
 * entrance. LoadProgress picks the fuel record by mine type and subscribes to it; from then on
 * collected fuel and capacity upgrades are written to the record, and its change event refreshes
 * the text and the lock. Until then the handlers find no record and do nothing.
 */
#include "game/MiningLogic/MineFuelViewController.h"

#include "engine/scene/TypeRegistry.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/MinesLogic/FuelCollector.h"
#include "game/MinesLogic/Mine.h"
#include "game/StaticData/UpgradeValue.h"

#include <algorithm>

#include <fmt/format.h>

namespace wildcat {

WC_REGISTER_COMPONENT(MineFuelViewController);

void MineFuelViewController::VisitFields(wc::FieldVisitor& v) {
  v("_mine", _mine);
  v("_fuelCollector", _fuelCollector);
  v("_enterObserver", _enterObserver);
  v("_fuelCountText", _fuelCountText);
}

void MineFuelViewController::OnEnable() {
  if (_fuelCollector)
    _collectedSubscription = _fuelCollector->CollectedFuel.Subscribe([this](float amount) {
      if (_fuelData) _fuelData->AddFuel(amount);  // beyond the tank's capacity it is lost
    });
}

// Keeps pointers into progress, which must therefore stay in place as long as this component uses
// them. The count is subscribed to before the cap is set, so a change raised by that last call is
// heard.
void MineFuelViewController::LoadProgress(PlayerProgress& progress) {
  _fuelCapacityUpgradeData = &progress.UpgradeLevelsData.ManipulatorUpgradeData.FuelCapacityData;
  _capacitySubscription = _fuelCapacityUpgradeData->Increased.Subscribe([this] { OnUpgradedFuelCapacity(); });
  _fuelData = &progress.FuelsData.GetFuelData(_mine ? _mine->MineType() : MineType::Mine1);
  _fuelSubscription = _fuelData->FuelCountChanged.Subscribe([this] { OnFuelCountChanged(); });
  OnUpgradedFuelCapacity();
}

void MineFuelViewController::OnUpgradedFuelCapacity() {
  if (!_fuelData || !_fuelCapacityUpgradeData) return;
  // A larger tank is not filled up: only the cap moves.
  _fuelData->SetMaxFuelValue(CurrentValue(_manipulatorFuelCapacityData, *_fuelCapacityUpgradeData));
}

void MineFuelViewController::OnFuelCountChanged() {
  if (!_fuelData) return;
  float max = _fuelData->MaxFuelCount;
  // The cast drops the fraction: 59.9 of 80 is 74.875 and shows 74%. A capacity of zero shows 0%
  // instead of dividing by it.
  int percent = max > 0 ? int(_fuelData->CurrentFuelCount / max * 100.0f) : 0;
  if (_fuelCountText) _fuelCountText->SetText(fmt::format("{}%", percent));
  if (!_enterObserver) return;
  // Only an exactly empty tank locks: 0.4 of 100 reads 0% and still lets the car in.
  if (_fuelData->CurrentFuelCount == 0 && !_enterObserver->IsLocked()) _enterObserver->Lock();
  else if (_fuelData->CurrentFuelCount > 0 && _enterObserver->IsLocked()) _enterObserver->Unlock();
}

// Takes percent on a scale of 0 to 100: 25 with a capacity of 80 sets 20.
void MineFuelViewController::SetPercentValue(float percent) {
  if (_fuelData) _fuelData->SetCurrentFuelCount(_fuelData->MaxFuelCount * percent / 100.0f);
}

// These two last until destruction rather than until disabling, so the text and the lock keep
// following the fuel while the component is off.
void MineFuelViewController::OnDestroy() {
  _capacitySubscription.Reset();
  _fuelSubscription.Reset();
}

}  // namespace wildcat
