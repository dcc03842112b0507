// A plant that wobbles when something that impacts (an IImpacter, such as the hero car) comes into
// or goes out of its trigger volume: a rotation punch of its own object, one at a time.
//
// Data fields: "_triggerObserver" (the TriggerObserver of the plant's trigger volume),
// "_rotateForceImpact" (optional, 0.8: the impacter's force times this is the punch in degrees on
// each axis).
#pragma once

#include "engine/scene/Ref.h"
#include "game/EnterLogic/EnterObserver.h"

namespace wildcat {

class PlantImpactController : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override {
    v.Optional("_rotateForceImpact", _rotateForceImpact);
    v("_triggerObserver", _triggerObserver);
  }
  void OnEnable() override;
  void OnDisable() override { _subscriptions.Clear(); }

  static constexpr float kPunchTime = 0.4f;
  static constexpr int kVibrato = 10;
  static constexpr float kElasticity = 1.0f;

 private:
  void OnImpact(wc::Collider& other);

  float _rotateForceImpact = 0.8f;
  wc::Ref<TriggerObserver> _triggerObserver;
  wc::SubscriptionSet _subscriptions;
};

}  // namespace wildcat
