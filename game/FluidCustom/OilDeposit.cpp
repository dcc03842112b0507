/*
 * Runs a deposit from filling to empty. Start fills the pocket and places the gold, and SuckOut
 * later chooses one of two ways to empty it. With an emitter, Update pulls the particles each
 * frame until none is active; without one, a tween's completion does the job. Both ways end in
 * OnSucked, and the flags _isCanMovement and _sucked keep either from running twice.
 */
#include "game/FluidCustom/OilDeposit.h"

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTweens.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace wildcat {

WC_REGISTER_COMPONENT(OilDeposit);

namespace {
constexpr const char* kLiquidLevel = "_HeightNormalValue";
// The pull's lower clamp: a particle near the intake still moves at this factor.
constexpr float kMinPull = 1.3f;
}  // namespace

void OilDeposit::VisitFields(wc::FieldVisitor& v) {
  v("_id", _id);
  v("_itemsWeights", _itemsWeights);
  v.Optional("_fluidActor", _fluidActor);
  v.Optional("_particlesCount", _particlesCount);
  v.Optional("_goldParticlesCount", _goldParticlesCount);
  v.Optional("_distancePartsForRemove", _distancePartsForRemove);
  v.Optional("_maxSpeed", _maxSpeed);
  v.Optional("_goldParticlesController", _goldParticlesController);
  v.Optional("_disableOilSystemController", _disableOilSystemController);
  v.Optional("_wallColliders", _wallColliders);
  v.Optional("_triggerCollider", _triggerCollider);
  v.Optional("_bottomPoint", _bottomPoint);
  v.Optional("_drainTime", _drainTime);
  v.Optional("_suckSound", _suckSound);
  v.Optional("_emptiedSound", _emptiedSound);
}

void OilDeposit::Start() {
  if (_fluidActor) _fluidActor->SpawnParticles(_particlesCount);
  if (_goldParticlesController) _goldParticlesController->SpawnParticles(_goldParticlesCount);
}

void OilDeposit::Initialize(Manipulator* manipulator) {
  _manipulator = manipulator;
  if (_disableOilSystemController) _disableOilSystemController->Initialize(manipulator);
}

// The order of the tests matters: a pump that docks during the fill reads as Sucking, not Filling,
// and an emptied deposit reads as Empty whatever the emitter says.
OilDeposit::State OilDeposit::CurrentState() const {
  if (_sucked) return State::Empty;
  if (_isCanMovement) return State::Sucking;
  if (_fluidActor && !_fluidActor->IsAllParticlesSpawned()) return State::Filling;
  return State::Resting;
}

wc::Vec3 OilDeposit::OilBottomPosition() const {
  if (_bottomPoint) return _bottomPoint->position();
  wc::Vec3 own = transform().position();
  auto* collider = _triggerCollider ? _triggerCollider.get() : GetComponent<wc::Collider>();
  if (!collider) return own;
  wc::Bounds b = collider->bounds();
  // Centre and lowest edge come from the world bounds, depth from the deposit itself: bounds
  // centred on x 2 with a lowest y of -5, and an own z of 1, give (2, -5, 1).
  return {b.center.x, b.min().y, own.z};
}

void OilDeposit::SuckOut(wc::Transform* suckTargetPoint) {
  // A second docking is ignored, both during the emptying and after it.
  if (_isCanMovement || _sucked) return;
  if (!_fluidActor) {
    // No fluid: every liquid surface below the deposit sinks together; the first tween's end is
    // the empty pocket.
    _isCanMovement = true;
    _targetPoint = suckTargetPoint;
    for (auto* collider : gameObject().GetComponents<wc::Collider>()) collider->SetEnabled(false);
    bool first = true;
    for (auto* renderer : gameObject().GetComponentsInChildren<wc::MeshRenderer>(true)) {
      if (!renderer->material().HasProperty(kLiquidLevel)) continue;
      auto tween = wc::Tweens::MaterialFloat(*renderer, kLiquidLevel, 0, _drainTime).SetEase(wc::Ease::InOutSine);
      // The surfaces all share one duration, so a single handle is enough to tell when they have
      // sunk.
      if (first) _drain = tween;
      first = false;
    }
    // With no liquid surface to sink, an empty delayed call of the same length stands in, so the
    // deposit still takes _drainTime to empty.
    if (first) _drain = wc::Tweens::DelayedCall(_drainTime, [] {}).SetTarget(this, Token());
    _drain.get().OnComplete([this] { OnSucked(); });
    return;
  }
  if (_triggerCollider) _triggerCollider->SetEnabled(false);
  for (auto& wall : _wallColliders)
    if (wall) wall->SetEnabled(false);
  if (_goldParticlesController) _goldParticlesController->MoveGoldToSucker(suckTargetPoint);
  _targetPoint = suckTargetPoint;
  // From here on Update does the emptying; the target is stored first because Update waits without
  // one.
  _isCanMovement = true;
  // The pump empties the pocket whether or not a camera sees it.
  if (wc::FluidSolver* solver = _fluidActor->solver()) solver->simulateWhenInvisible = true;
  if (_suckSound) _suckSound->PlaySound();
}

void OilDeposit::Update() {
  if (!_isCanMovement || !_fluidActor) return;
  if (!_targetPoint.get()) return;
  // Counted before the pull, so the kills of one frame are noticed on the next.
  if (_fluidActor->activeParticleCount() == 0) {
    OnSucked();
    return;
  }
  // Kept on while sucking: a fill second that ends after the pump docked would turn it off.
  if (wc::FluidSolver* solver = _fluidActor->solver()) solver->simulateWhenInvisible = true;
  PullParticles(wc::Time::DeltaTime());
}

// Works slot by slot on the solver's own arrays: positions are brought to world space to be
// compared with the intake, and the new velocity is turned back into solver space. It overwrites
// the simulated velocity instead of adding to it.
void OilDeposit::PullParticles(float deltaTime) {
  wc::FluidSolver* solver = _fluidActor->solver();
  if (!solver) return;
  const wc::Transform& space = solver->transform();
  const wc::Mat4& toWorld = space.localToWorldMatrix();
  const wc::Vec3 target = _targetPoint.get()->position();
  const int slots = solver->SlotCount();
  for (int slot = 0; slot < slots; ++slot) {
    if (!solver->IsActive(slot)) continue;
    const wc::Vec3 p = wc::Vec3(toWorld * wc::Vec4(wc::Vec3(solver->positions[size_t(slot)]), 1));
    const float d = std::hypot(p.x - target.x, p.y - target.y);
    if (d <= _distancePartsForRemove) {
      // The kill takes the emitter's own index, not the solver slot, hence the lookup.
      _fluidActor->KillParticle(solver->particleToActor[size_t(slot)].indexInActor);
      continue;
    }
    // Stronger the farther the particle is, from kMinPull up to _maxSpeed, rewritten every frame.
    const float k = std::clamp(d, kMinPull, std::max(_maxSpeed, kMinPull));
    wc::Vec3 toTarget = target - wc::Vec3(p.x, p.y, 0);
    const float len = glm::length(toTarget);
    // A particle right on the target has no direction; zero avoids dividing by a vanishing length.
    const wc::Vec3 direction = len > 1e-5f ? toTarget / len : wc::Vec3(0);
    const wc::Vec3 velocity = direction * (deltaTime * _maxSpeed * k);
    solver->velocities[size_t(slot)] = wc::Vec4(space.InverseTransformVector(velocity), 0);
  }
}

// Both flags change before the event, so a listener already sees the Empty state and can't start
// the emptying again. The object is destroyed last, since listeners are handed this deposit and
// may still read its goods.
void OilDeposit::OnSucked() {
  if (_sucked) return;
  _sucked = true;
  _isCanMovement = false;
  if (_suckSound) _suckSound->StopSound();
  if (_emptiedSound) _emptiedSound->PlaySound();
  AllParticlesSucked.Invoke(this);
  wc::Destroy(gameObject());
}

}  // namespace wildcat
