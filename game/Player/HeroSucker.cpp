/*
 * Touching a good adds it to the inventory first and starts its flight afterwards, so goods still
 * in the air already count toward the limit. The limit comes from the capacity table and the
 * upgrade level, and is set again on load and at each Increased event. _countOfSuckingObjects
 * tracks the flights and drives the particles.
 */
#include "game/Player/HeroSucker.h"

#include "engine/scene/TypeRegistry.h"
#include "game/ItemsLogic/ICollectableItem.h"
#include "game/StaticData/UpgradeValue.h"

namespace wildcat {

WC_REGISTER_COMPONENT(HeroSucker);

void HeroSucker::OnEnable() {
  if (_triggerObserver)
    _enterSubscription = _triggerObserver->TriggerEnter.Subscribe([this](wc::Collider& c) { OnTriggerEntered(c); });
}

void HeroSucker::LoadProgress(PlayerProgress& progress) {
  _capacityUpgradeData = &progress.UpgradeLevelsData.HeroCarUpgradeData.CapacityData;
  _capacitySubscription = _capacityUpgradeData->Increased.Subscribe([this] { ApplyCapacity(); });
  _inventoryData = &progress.InventoryData;
  ApplyCapacity();
}

// Gives 0 until LoadProgress has supplied the upgrade data.
int HeroSucker::GetMaxCapacity() const {
  return _capacityUpgradeData ? int(CurrentValue(_capacityLevelsData, *_capacityUpgradeData)) : 0;
}

void HeroSucker::ApplyCapacity() {
  if (_inventoryData) _inventoryData->SetMaxValue(GetMaxCapacity());
}

void HeroSucker::OnTriggerEntered(wc::Collider& other) {
  auto* item = other.gameObject().GetComponent<ICollectableItem>();
  if (!item || !item->Item() || !_inventoryData) return;
  if (_inventoryData->IsFull()) {
    InventoryFulled.Invoke();
    return;
  }
  _inventoryData->AddItem(*item->Item());
  // Tested before the increment, so only the first of several overlapping flights starts the
  // particles. With two goods the count goes 0, 1, 2, 1, 0: they play at the first step and stop
  // at the last.
  if (_countOfSuckingObjects == 0 && _suckParticles) _suckParticles->Play();
  ++_countOfSuckingObjects;
  wc::Vec3 point = _suckPoint ? _suckPoint->position() : transform().position();
  wc::Ref<HeroSucker> self(this);
  item->Suck(point, [self] {
    if (!self) return;
    if (--self->_countOfSuckingObjects == 0 && self->_suckParticles) self->_suckParticles->Stop();
  });
}

}  // namespace wildcat
