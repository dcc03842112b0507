/*
 * Entering a trigger asks the other object's FuelGiver for a barrel, parents it to the holder
 * point and keeps it in _currentBarrel, which blocks further pick-ups until GetBarrel clears it.
 */
#include "game/Player/FuelLogic/FuelHolder.h"

#include "engine/physics/Physics.h"
#include "engine/scene/TypeRegistry.h"
#include "game/FuelStationLogic/FuelGiver.h"

namespace wildcat {

WC_REGISTER_COMPONENT(FuelHolder);

void FuelHolder::OnEnable() {
  if (_triggerObserver)
    _subscription = _triggerObserver->TriggerEnter.Subscribe([this](wc::Collider& c) { OnTriggerEntered(c); });
}

void FuelHolder::OnTriggerEntered(wc::Collider& other) {
  // Checked before GiveBarrel, so a loaded car never draws a second barrel.
  if (ExistFuel()) return;
  auto* giver = other.gameObject().GetComponent<FuelGiver>();
  if (!giver) return;
  Barrel* barrel = giver->GiveBarrel();
  if (!barrel) return;
  _currentBarrel = barrel;
  wc::Transform& point = _barrelHolderPoint ? *_barrelHolderPoint : transform();
  barrel->transform().SetParent(&point, false);
  barrel->transform().SetLocalPositionAndRotation(wc::Vec3(0), wc::Quat(1, 0, 0, 0));
}

// Only the reference is cleared; the barrel stays parented here until the caller moves it.
Barrel* FuelHolder::GetBarrel() {
  Barrel* barrel = _currentBarrel.get();
  _currentBarrel.Reset();
  return barrel;
}

}  // namespace wildcat
