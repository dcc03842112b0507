/*
 * Keeps one ready flag in step with two events, raised by the generator's and lowered by the
 * giver's, and switches the collider and the standing barrel along with it.
 */
#include "game/FuelStationLogic/FuelKeeper.h"

#include "engine/scene/TypeRegistry.h"
#include "game/FuelStationLogic/FuelGenerator.h"
#include "game/FuelStationLogic/FuelGiver.h"

namespace wildcat {

WC_REGISTER_COMPONENT(FuelKeeper);

void FuelKeeper::VisitFields(wc::FieldVisitor& v) {
  v("_fuelGenerator", _fuelGenerator);
  v("_fuelGiver", _fuelGiver);
  v("_giverCollider", _giverCollider);
  v("_barrelView", _barrelView);
}

void FuelKeeper::OnEnable() {
  // Clearing first keeps a repeated enable from subscribing twice and running each handler twice
  // per event.
  _subscriptions.Clear();
  if (_fuelGenerator) _subscriptions += _fuelGenerator->Generated.Subscribe([this] { OnGenerated(); });
  if (_fuelGiver) _subscriptions += _fuelGiver->FuelGave.Subscribe([this] { OnFuelGave(); });
}

void FuelKeeper::OnGenerated() {
  if (_giverCollider) _giverCollider->SetEnabled(true);
  _isFuelExist = true;
  if (_barrelView) _barrelView->SetActive(true);
}

void FuelKeeper::OnFuelGave() {
  if (_giverCollider) _giverCollider->SetEnabled(false);
  _isFuelExist = false;
  if (_barrelView) _barrelView->SetActive(false);
}

}  // namespace wildcat
