/*
 * While enabled, listens to a trigger zone; when a collider whose object holds fuel enters, it
 * reports the barrel's fuel and destroys the barrel.
 */
#include "game/MinesLogic/FuelCollector.h"

#include "engine/physics/Physics.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Player/FuelLogic/FuelHolder.h"

namespace wildcat {

WC_REGISTER_COMPONENT(FuelCollector);

void FuelCollector::OnEnable() {
  if (_collectTriggerObserver)
    _subscription = _collectTriggerObserver->TriggerEnter.Subscribe([this](wc::Collider& c) { OnTriggerEntered(c); });
}

void FuelCollector::OnTriggerEntered(wc::Collider& other) {
  auto* holder = other.gameObject().GetComponent<FuelHolder>();
  if (!holder || !holder->ExistFuel()) return;
  Barrel* barrel = holder->GetBarrel();
  if (!barrel) return;
  // Raised before the destruction, so listeners run while the barrel still exists.
  CollectedFuel.Invoke(barrel->FuelValue());
  wc::Destroy(barrel->gameObject());
}

}  // namespace wildcat
