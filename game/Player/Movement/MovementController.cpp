#include "game/Player/Movement/MovementController.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Services/Input/CustomJoystick.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(MovementController);
WC_REGISTER_COMPONENT(MovementStatsHandler);
WC_REGISTER_COMPONENT(WheelsRotator);
WC_REGISTER_COMPONENT(CarAnimatorController);

void MovementController::Awake() {
  _run->rigidbody = GetComponent<wc::Rigidbody>();
  // Its own input service, not the registered one; both read the same axes.
  _run->input = std::make_shared<MobileInputService>();
}

void MovementController::OnEnable() {
  _downSub = CustomJoystick::PointerDown().Subscribe([this] { _run->isMovementPressed = true; });
  _upSub = CustomJoystick::PointerUp().Subscribe([this] { _run->isMovementPressed = false; });
}

void MovementController::OnDisable() {
  _downSub.Reset();
  _upSub.Reset();
}

void MovementController::Start() { _run->camera = wc::Camera::main(); }

void MovementController::LoadProgress(PlayerProgress& progress) {
  _run->movementSpeedUpgradeData = &progress.UpgradeLevelsData.HeroCarUpgradeData.MovementSpeedData;
}

wc::Vec2 MovementController::MovementVector() const { return _run->input ? _run->input->Axis() : wc::Vec2(0); }

float MovementController::GetSpeed() const {
  if (!_run->movementSpeedUpgradeData || _movementLevelsData.Values.empty()) return 0;
  size_t level = size_t(std::clamp(_run->movementSpeedUpgradeData->CurrentLevel, 0, int(_movementLevelsData.Values.size()) - 1));
  return _movementLevelsData.Values[level];
}

void MovementController::Update() {
  // Only the steering turns the car: a spin that ground friction or a knock left on the body
  // would otherwise carry on and swing a coasting car sideways.
  if (wc::Rigidbody* body = _run->rigidbody.get()) {
    wc::Vec3 w = body->angularVelocity();
    if (w.y != 0) body->SetAngularVelocity({w.x, 0, w.z});
  }
  if (!_run->isMovementPressed) {
    Coast();
    return;
  }
  _run->coasting = false;
  wc::Vec2 axis = MovementVector();
  wc::Vec3 dir(axis.x, axis.y, 0);
  // Seen from the camera: "up" on the stick is away from the camera along the ground.
  if (_run->camera) dir = _run->camera->transform().TransformDirection(dir);
  dir.y = 0;
  dir = wc::NormalizedOrZero(dir, 1e-5f) * GetSpeed();
  _run->movementDirection = dir;
  wc::Rigidbody* body = _run->rigidbody.get();
  if (!body) return;
  if (glm::dot(dir, dir) >= 9.99999944e-11f) {
    wc::Quat target = wc::LookRotation(dir);
    float t = std::min(_rotationSpeed * wc::Time::DeltaTime(), 1.0f);
    body->MoveRotation(wc::NLerp(body->rotation(), target, t));
  }
  body->SetVelocity(dir);
}

void MovementController::Coast() {
  wc::Rigidbody* body = _run->rigidbody.get();
  if (!body) return;
  // The car keeps the heading it had when the stick let go (the last turn asked has landed by
  // the first coasting frame), and only the speed along it rolls on; drag brings it to a halt.
  if (!_run->coasting) {
    _run->coasting = true;
    _run->coastHeading = body->rotation();
  } else if (wc::Angle(body->rotation(), _run->coastHeading) > 0.01f) {
    body->MoveRotation(_run->coastHeading);
  }
  wc::Vec3 v = body->velocity();
  wc::Vec3 heading = _run->coastHeading * wc::kForward;
  heading = wc::NormalizedOrZero(wc::Vec3(heading.x, 0, heading.z), 1e-5f);
  wc::Vec3 rolled = heading * glm::dot(wc::Vec3(v.x, 0, v.z), heading);
  rolled.y = v.y;
  if (rolled != v) body->SetVelocity(rolled);
}

void MovementStatsHandler::Update() {
  if (!_movementController) return;
  float m = glm::length(_movementController->MovementVector());
  if (m > 0.03f && _isStopped) {
    _isStopped = false;
    MovementStarted.Invoke();
  } else if (m <= 0.03f && !_isStopped) {
    _isStopped = true;
    MovementStopped.Invoke();
  }
}

void WheelsRotator::Update() {
  if (!_movementStatsHandler || _movementStatsHandler->IsStopped()) return;
  float angle = _rotationSpeed * wc::Time::DeltaTime();
  for (auto& w : _wheels)
    if (w) w->SetLocalRotation(w->localRotation() * wc::AngleAxis(angle, wc::kRight));
}

const int CarAnimatorController::CarStartMove = wc::Animator::StringToHash("CarStartMove");
const int CarAnimatorController::CarStopped = wc::Animator::StringToHash("CarStopped");

void CarAnimatorController::VisitFields(wc::FieldVisitor& v) {
  v("_movementStatsHandler", _movementStatsHandler);
  v.Optional("_animator", _animator);
}

void CarAnimatorController::OnEnable() {
  if (!_movementStatsHandler) return;
  _startSub = _movementStatsHandler->MovementStarted.Subscribe([this] {
    if (auto* a = _animator.get()) {
      a->ResetTrigger(CarStopped);
      a->SetTrigger(CarStartMove);
    }
  });
  _stopSub = _movementStatsHandler->MovementStopped.Subscribe([this] {
    if (auto* a = _animator.get()) {
      a->ResetTrigger(CarStartMove);
      a->SetTrigger(CarStopped);
    }
  });
}

void CarAnimatorController::OnDisable() {
  _startSub.Reset();
  _stopSub.Reset();
}

}  // namespace wildcat
