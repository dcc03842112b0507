/*
 * Subtracts damage until health is used up, then breaks the part once and turns it into a tumbling
 * body that a delayed tween shrinks and destroys. A missing rigid body or collider just skips its
 * step.
 */
#include "game/MiningLogic/Ground/GroundBlockPart.h"

#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Infrastructure/Services/VibrationService.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GroundBlockPart);

void GroundBlockPart::TakeDamage(float damageValue) {
  if (_isBroken) return;
  _blockHealth -= damageValue;
  if (_blockHealth <= 0) Break();
}

void GroundBlockPart::Break() {
  // Set before StartBroke goes out, so a listener that damages the part again cannot start a
  // second break.
  _isBroken = true;
  StartBroke.Invoke(this);
  if (_collider) _collider->SetEnabled(false);
  if (_rigidbody) {
    _rigidbody->SetKinematic(false);
    _rigidbody->SetUseGravity(true);
    // Up and towards the camera (which looks along +z), and to either side.
    float up = wc::Random::Range(0.2f, 1.0f);
    float right = wc::Random::Range(-1.0f, 1.0f);
    float back = wc::Random::Range(0.2f, 1.0f);
    // With a force of 10, up 0.5, right -1 and back 0.2 the push is (-10, 5, -2).
    wc::Vec3 push = (wc::Vec3(0, 1, 0) * up + wc::Vec3(1, 0, 0) * right + wc::Vec3(0, 0, -1) * back) * _breakForce;
    _rigidbody->AddForce(push, wc::ForceMode::Impulse);
    _rigidbody->AddTorque(wc::Vec3(1, 1, 1) * _breakForce, wc::ForceMode::Impulse);
  }
  // The callback runs long after this call, when the object may already be gone, so it checks a
  // reference to it first.
  wc::Ref<wc::GameObject> self(gameObject());
  wc::Tweens::Scale(transform(), wc::Vec3(0), kVanishTime).SetDelay(kVanishDelay).OnComplete([self] {
    if (self) wc::Destroy(*self);
  });
  Broken.Invoke(this);
  if (auto* vibration = AllServices::Container().Single<IVibrationService>()) vibration->TriggerLightImpact();
}

void GroundBlockPart::SetCollider() { _collider = GetComponent<wc::Collider>(); }

void GroundBlockPart::Initialize(float breakForce) {
  _breakForce = breakForce;
  _rigidbody = GetComponent<wc::Rigidbody>();
}

void GroundBlockPart::InitializeDisableState() { _isDisabledOnStart = !gameObject().activeInHierarchy(); }

}  // namespace wildcat
