// A cash stack beside a factory or a market: the notes clients pay fly onto a neat pile, row by row
// and layer by layer, and a car with a cash collector that drives into the pickup zone receives
// them one by one, newest first, until the pile is empty - also after the car has driven on.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/CashLogic/Cash.h"
#include "game/EnterLogic/EnterObserver.h"

#include <vector>

namespace wildcat {

class HeroCashCollector;

class CashCollector : public wc::Component {
 public:
  // Each time a car with a cash collector enters the pickup zone.
  wc::Event<> StartedCollection;

  // Puts a note just created at a give point on the pile: it turns a little and flies to the next
  // free slot, and joins the pile when it lands.
  void GetCash(Cash* cash);
  // Starts handing the pile to this car (a running hand-over is replaced).
  void CollectAllCash(HeroCashCollector& heroCashCollector);
  // The next free slot's world position; moves the free slot on.
  wc::Vec3 GetNextCashPosition();
  // Turns the note about the vertical axis by up to 15 degrees either way.
  void SetRandomRotationAngle(Cash& cash);

  // The next free slot (x, height, z).
  wc::IVec3 CurrentPosition() const { return _currentPosition; }
  // Notes that have landed and wait for a car, oldest first.
  const std::vector<wc::Ref<Cash>>& LandedCash() const { return _cash; }
  // What the landed notes are worth together.
  int PileValue() const;
  // What the notes still flying onto the pile are worth.
  int FlyingValue() const { return _flyingValue; }
  bool IsCarInZone() const { return _cashCollecting; }
  bool IsHandingOver() const { return _collectCoroutine->IsRunning(); }
  wc::Transform* PickupZone() const { return _collectCashTriggerObserver ? &_collectCashTriggerObserver->transform() : nullptr; }

  void VisitFields(wc::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnZoneEntered(wc::Collider& other);
  void OnZoneExited(wc::Collider& other);
  void Land(wc::Ref<Cash> cash);
  void StepBack();
  wc::Routine HandOver(wc::Ref<HeroCashCollector> hero);

  wc::Vec3 _cashSize{0};
  wc::IVec2 _collectorSize{0};
  wc::Ref<wc::Transform> _collectedCashStartPoint;
  float _collectDelay = 0;
  wc::Ref<TriggerObserver> _collectCashTriggerObserver;
  // Played as a note lands on the pile, and as one leaves it for the car.
  wc::Ref<wc::AudioSource> _landSound;
  wc::Ref<wc::AudioSource> _handOverSound;

  wc::PerInstance<wc::IVec3> _currentPosition;
  wc::PerInstance<std::vector<wc::Ref<Cash>>> _cash;
  wc::PerInstance<int> _flyingValue;
  wc::PerInstance<wc::RoutineHandle> _collectCoroutine;
  wc::PerInstance<bool> _cashCollecting;
  wc::Subscription _enterSubscription;
  wc::Subscription _exitSubscription;
};

}  // namespace wildcat
