// An oil factory's intake: while a car (or the worker) stands in the zone, it takes a fixed weight
// of oil out of the giver's inventory at a fixed rhythm; each take flies a drop into the factory
// and counts as one unit for the converter, however much the giver had left.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Data/Inventory/Item.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/FactoryLogic/GiverIntake.h"

#include <vector>

namespace wildcat {

class OilCollector : public wc::Component {
 public:
  // One unit has been taken in (raised at once, while its drop is still flying).
  wc::Event<> OilCollected;

  // The intake zone, where cars drive to hand over oil.
  wc::Transform* CollectPoint() const { return _triggerObserver ? &_triggerObserver->transform() : nullptr; }
  ItemsGiver* CurrentGiver() const { return _itemsGiver->Giver(); }
  float CurrentDelay() const { return _currentDelayBetweenCollecting; }

  void VisitFields(wc::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  ItemType _itemType = ItemType::Oil;
  int32_t _collectOilCountPerOnce = 0;
  float _delayBetweenCollecting = 0;
  float _flyHeight = 0;
  int32_t _countOfTrajectoryPoints = 0;
  float _movementTime = 0;
  wc::Ref<TriggerObserver> _triggerObserver;
  std::vector<wc::Ref<wc::Transform>> _collectPoints;

  wc::PerInstance<float> _currentDelayBetweenCollecting;
  wc::PerInstance<GiverSlot> _itemsGiver;
  wc::Subscription _enterSubscription;
  wc::Subscription _exitSubscription;
};

}  // namespace wildcat
