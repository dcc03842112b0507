#include "game/Environment/PlantImpactController.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Environment/Impacter.h"

namespace wildcat {

WC_REGISTER_COMPONENT(PlantImpactController);

namespace {

// The impacter on the collider's object or, for a collider on a part of a body (a car's wheel), on
// the object of the body it moves with.
IImpacter* ImpacterOf(wc::Collider& c) {
  if (auto* i = c.gameObject().GetComponent<IImpacter>()) return i;
  if (wc::Rigidbody* rb = c.attachedRigidbody()) return rb->gameObject().GetComponent<IImpacter>();
  return nullptr;
}

}  // namespace

void PlantImpactController::OnEnable() {
  if (!_triggerObserver) return;
  _subscriptions += _triggerObserver->TriggerEnter.Subscribe([this](wc::Collider& c) { OnImpact(c); });
  _subscriptions += _triggerObserver->TriggerExit.Subscribe([this](wc::Collider& c) { OnImpact(c); });
}

void PlantImpactController::OnImpact(wc::Collider& other) {
  IImpacter* impacter = ImpacterOf(other);
  // A punch that comes while one is running is dropped, so a plant never swings wider than one.
  if (!impacter || wc::Tweens::IsTweening(transform())) return;
  float degrees = impacter->ImpactForce() * _rotateForceImpact;
  wc::Tweens::PunchRotation(transform(), wc::Vec3(degrees), kPunchTime, kVibrato, kElasticity).SetEase(wc::Ease::Linear);
}

}  // namespace wildcat
