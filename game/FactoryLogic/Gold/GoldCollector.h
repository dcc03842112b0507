// The gold works' intake, the twin of the oil factory's: while a car stands in the zone it takes raw
// gold out of the car at a fixed rhythm; each take flies a nugget in and counts as one unit.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Data/Inventory/Item.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/FactoryLogic/GiverIntake.h"

#include <vector>

namespace wildcat {

class GoldCollector : public wc::Component {
 public:
  // One unit has been taken in (raised at once, while its nugget is still flying).
  wc::Event<> ItemCollected;

  wc::Transform* CollectPoint() const { return _triggerObserver ? &_triggerObserver->transform() : nullptr; }
  ItemsGiver* CurrentGiver() const { return _itemsGiver->Giver(); }

  void VisitFields(wc::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  ItemType _itemType = ItemType::RawGold;
  int32_t _collectItemCountPerOnce = 0;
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
