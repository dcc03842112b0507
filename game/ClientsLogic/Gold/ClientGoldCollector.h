// A gold client's order: a random number of processed-gold pieces, shown above the client as a
// counter, pulled out of a car in the client's zone one transfer at a time. A car that leaves
// pauses the order; the timer goes on from where it stood when a car comes back.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/ClientsLogic/Gold/CollectorUI.h"
#include "game/Data/Inventory/Item.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/FactoryLogic/GiverIntake.h"

namespace wildcat {

class ClientGoldCollector : public wc::Component {
 public:
  // The order is complete (raised at the last transfer, its piece still flying).
  wc::Event<> CollectedAllGold;

  // Draws the order, shows the counter at 0 of it and opens the zone.
  void Initialize();
  // Hides the counter and closes the zone.
  void Deactivate();
  int CountOfCollectedGoldCount() const { return _countOfCollectedGoldCount; }
  // The order size; 0 until the order is drawn.
  int NeededCount() const { return _currentNeededCount; }
  // The client's zone, where a car drives to hand over gold.
  wc::Transform* CollectedPoint() const { return _triggerObserver ? &_triggerObserver->transform() : nullptr; }
  bool IsZoneOpen() const;
  ItemsGiver* CurrentGiver() const { return _itemsGiver->Giver(); }
  // Flies a piece to the client, who keeps it.
  void MoveItem(wc::Transform& itemTransform);
  wc::Vec3 GetRandomCollectPosition() const;

  void VisitFields(wc::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ShowCounter(bool shown);

  ItemType _itemType = ItemType::ProcessedGold;
  wc::Ref<CollectorUI> _collectorUI;
  wc::IVec2 _randomVectorValue{0};
  float _collectDelay = 0;
  int32_t _collectItemCountPerOnce = 0;
  wc::Ref<wc::Transform> _collectPoint;
  float _flyHeight = 0;
  float _collectMovementTime = 0;
  wc::Ref<TriggerObserver> _triggerObserver;

  wc::PerInstance<int> _currentNeededCount;
  wc::PerInstance<int> _countOfCollectedGoldCount;
  wc::PerInstance<float> _currentCollectDelay;
  wc::PerInstance<GiverSlot> _itemsGiver;
  wc::Subscription _enterSubscription;
  wc::Subscription _exitSubscription;
};

}  // namespace wildcat
