// A factory's intake over one kind of goods: while a car (or the worker) stands in the zone, it
// takes a fixed weight of those goods out of the giver's inventory at a fixed rhythm; each take flies
// the handed-over view into the factory and counts as one unit for the converter, however much the
// giver had left. The oil factory and the gold works each name their own intake on top of this.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Data/Inventory/Item.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/FactoryLogic/GiverIntake.h"

#include <vector>

namespace wildcat {

class GoodsCollector : public wc::Component {
 public:
  // The intake zone, where cars drive to hand over their goods.
  wc::Transform* CollectPoint() const { return _triggerObserver ? &_triggerObserver->transform() : nullptr; }
  ItemsGiver* CurrentGiver() const { return _itemsGiver->Giver(); }
  float CurrentDelay() const { return _currentDelayBetweenCollecting; }

  void VisitFields(wc::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  // `countField` is the data files' name for the weight of one take (each intake's files have
  // their own); `pieces` says what flies in, for the message about an intake with nowhere to land.
  GoodsCollector(ItemType itemType, const char* countField, const char* pieces)
      : _countField(countField), _pieces(pieces), _itemType(itemType) {}

  // One unit has been taken in (called at once, while its view is still flying).
  virtual void Collected() = 0;

 private:
  const char* _countField;
  const char* _pieces;

  ItemType _itemType;
  int32_t _collectCountPerOnce = 0;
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
