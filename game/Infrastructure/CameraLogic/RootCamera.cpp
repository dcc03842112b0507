/*
 * Moves the level camera and runs the effects of a change of location. Construct connects the rig
 * to the mining system and passes the location panel to the zoom and confetti helpers, which wait
 * for its transition event. Start stores the rig's own transform, and until then, or without a
 * target, LateUpdate does nothing. In each frame the look-ahead is brought up to date first,
 * because the position step right after it uses the result.
 */
#include "game/Infrastructure/CameraLogic/RootCamera.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTweens.h"
#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/UI/HUD/HeadUpDisplay.h"

#include <algorithm>
#include <cmath>

namespace wildcat {

WC_REGISTER_COMPONENT(RootCamera);
WC_REGISTER_COMPONENT(CameraZoomController);
WC_REGISTER_COMPONENT(ConfettiShower);
WC_REGISTER_COMPONENT(CameraTargetHolder);

void RootCamera::VisitFields(wc::FieldVisitor& v) {
  v("_camera", _camera);
  v("_offset", _offset);
  v.Optional("_confettiShower", _confettiShower);
  v.Optional("_cameraZoomController", _cameraZoomController);
  v.Optional("_speed", _speed);
  v.Optional("_lookAheadTime", _lookAheadTime);
  v.Optional("_maxLookAhead", _maxLookAhead);
  v.Optional("_lookAheadSmoothing", _lookAheadSmoothing);
}

wc::Camera* RootCamera::GetCamera() const { return _camera.get(); }

void RootCamera::Construct(MiningSystem* miningSystem, ChangeLocationPanel* changeLocationPanel) {
  _miningSystem = miningSystem;
  if (miningSystem) {
    // The mining scene has its own camera.
    _activatedSub = miningSystem->Activated.Subscribe([this] {
      if (_camera) _camera->SetEnabled(false);
    });
    _deactivatedSub = miningSystem->Deactivated.Subscribe([this] {
      if (_camera) _camera->SetEnabled(true);
    });
  }
  if (_confettiShower) _confettiShower->Initialize(changeLocationPanel);
  if (_cameraZoomController) _cameraZoomController->Initialize(changeLocationPanel);
}

void RootCamera::ScaleInCamera() {
  // The offset changes at once while the field of view takes half a second; the move itself is
  // still gradual because LateUpdate covers only part of the way each frame.
  _offset = kCloseOffset;
  if (_camera) wc::Tweens::FieldOfView(*_camera, kCloseFieldOfView, 0.5f).SetEase(wc::kDefaultEase);
}

void RootCamera::ScaleOutCamera() {
  _offset = kWideOffset;
  if (_camera) wc::Tweens::FieldOfView(*_camera, kWideFieldOfView, 0.5f).SetEase(wc::kDefaultEase);
}

void RootCamera::LateUpdate() {
  if (!_transform || !_target) return;
  float dt = wc::Time::DeltaTime();
  UpdateLookAhead(dt);
  // With a speed of 1 and a frame of 0.02 s the rig covers 2% of the remaining way. The clamp
  // keeps a long frame from carrying it past the goal.
  float t = std::clamp(_speed * dt, 0.0f, 1.0f);
  wc::Vec3 current = _transform->position();
  _transform->SetPosition(current + (_target->position() + _follow.lookAhead + _offset - current) * t);
}

void RootCamera::UpdateLookAhead(float dt) {
  wc::Vec3 at = _target->position();
  wc::Vec3 step = at - _follow.lastTarget;
  bool fresh = !_follow.tracking;
  // Stored before the early returns below, so after a jump the next step is measured from where
  // the target landed.
  _follow.tracking = true;
  _follow.lastTarget = at;
  // Height is dropped before the length is taken, so a purely vertical move is neither a jump nor
  // a speed.
  step.y = 0;
  if (fresh || glm::length(step) > kTeleport) {
    _follow.lookAhead = wc::Vec3(0);
    return;
  }
  // A frame without elapsed time would divide by zero below, so the present look-ahead is kept.
  if (!(dt > 0) || !(_lookAheadTime > 0)) return;
  wc::Vec3 wanted = step / dt * _lookAheadTime;
  // A step of 0.2 m in 0.02 s is 10 m/s; with a look-ahead time of 0.5 s that asks for 5 m, and a
  // limit of 4 m scales it by 0.8. A limit of 0 turns the look-ahead off.
  if (float len = glm::length(wanted); len > _maxLookAhead) wanted *= _maxLookAhead / len;
  // The exponential makes the easing independent of the frame rate: with 0.3 s of smoothing a
  // frame of 0.03 s closes about 9.5% of the gap. Zero smoothing takes the wanted value at once.
  float k = _lookAheadSmoothing > 0 ? 1 - std::exp(-dt / _lookAheadSmoothing) : 1.0f;
  _follow.lookAhead += (wanted - _follow.lookAhead) * k;
}

void CameraZoomController::VisitFields(wc::FieldVisitor& v) {
  v("_camera", _camera);
  v("_zoomFieldValue", _zoomFieldValue);
  v("_timeToZoom", _timeToZoom);
}

void CameraZoomController::Initialize(ChangeLocationPanel* changeLocationPanel) {
  _changeLocationPanel = changeLocationPanel;
  if (!changeLocationPanel) return;
  _subscription = changeLocationPanel->TransitionOnNextLocationStarted.Subscribe([this] {
    if (_camera) wc::Tweens::FieldOfView(*_camera, _zoomFieldValue, _timeToZoom).SetEase(wc::Ease::Linear);
  });
}

void ConfettiShower::VisitFields(wc::FieldVisitor& v) { v("_confettiParticles", _confettiParticles); }

void ConfettiShower::Initialize(ChangeLocationPanel* changeLocationPanel) {
  _changeLocationPanel = changeLocationPanel;
  if (!changeLocationPanel) return;
  _subscription = changeLocationPanel->TransitionOnNextLocationStarted.Subscribe([this] {
    if (_confettiParticles) _confettiParticles->Play();
  });
}

}  // namespace wildcat
