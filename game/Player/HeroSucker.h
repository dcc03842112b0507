// The car's pick-up zone: every good that touches it while there is room goes into the inventory
// at once (cut to the room left) and flies into the car.
#pragma once

#include "engine/core/Event.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Ref.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/StaticData/ValuePriceData.h"

namespace wildcat {

class HeroSucker : public wc::Component, public ISavedProgressReader {
 public:
  // A good was touched while the inventory was full; it stays where it is.
  wc::Event<> InventoryFulled;

  void SetCapacityLevelsData(const ValuePriceData& capacityLevelsData) { _capacityLevelsData = capacityLevelsData; }
  void LoadProgress(PlayerProgress& progress) override;
  // The capacity table's value at the current level, truncated toward zero.
  int GetMaxCapacity() const;
  int CountOfSuckingObjects() const { return _countOfSuckingObjects; }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_suckParticles", _suckParticles);
    v("_suckPoint", _suckPoint);
    v("_triggerObserver", _triggerObserver);
  }
  void OnEnable() override;
  void OnDisable() override { _enterSubscription.Reset(); }
  void OnDestroy() override { _capacitySubscription.Reset(); }

 private:
  void OnTriggerEntered(wc::Collider& other);
  void ApplyCapacity();

  wc::Ref<wc::ParticleSystem> _suckParticles;
  wc::Ref<wc::Transform> _suckPoint;
  wc::Ref<TriggerObserver> _triggerObserver;
  InventoryData* _inventoryData = nullptr;
  ValuePriceData _capacityLevelsData;
  UpgradeData* _capacityUpgradeData = nullptr;
  int _countOfSuckingObjects = 0;
  wc::Subscription _enterSubscription;
  wc::Subscription _capacitySubscription;
};

}  // namespace wildcat
