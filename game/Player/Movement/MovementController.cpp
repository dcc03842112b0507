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
  _rigidbody = GetComponent<wc::Rigidbody>();
  // Its own input service, not the registered one; both read the same axes.
  _input = std::make_shared<MobileInputService>();
}

void MovementController::OnEnable() {
  _downSub = CustomJoystick::PointerDown().Subscribe([this] { _isMovementPressed = true; });
  _upSub = CustomJoystick::PointerUp().Subscribe([this] { _isMovementPressed = false; });
}

void MovementController::OnDisable() {
  _downSub.Reset();
  _upSub.Reset();
}

void MovementController::Start() { _camera = wc::Camera::main(); }

void MovementController::LoadProgress(PlayerProgress& progress) {
  _movementSpeedUpgradeData = &progress.UpgradeLevelsData.HeroCarUpgradeData.MovementSpeedData;
}

wc::Vec2 MovementController::MovementVector() const { return _input ? _input->Axis() : wc::Vec2(0); }

float MovementController::GetSpeed() const {
  if (!_movementSpeedUpgradeData || _movementLevelsData.Values.empty()) return 0;
  size_t level = size_t(std::clamp(_movementSpeedUpgradeData->CurrentLevel, 0, int(_movementLevelsData.Values.size()) - 1));
  return _movementLevelsData.Values[level];
}

void MovementController::Update() {
  if (!_isMovementPressed) return;
  wc::Vec2 axis = MovementVector();
  wc::Vec3 dir(axis.x, axis.y, 0);
  // Seen from the camera: "up" on the stick is away from the camera along the ground.
  if (_camera) dir = _camera->transform().TransformDirection(dir);
  dir.y = 0;
  dir = wc::NormalizedOrZero(dir, 1e-5f) * GetSpeed();
  _movementDirection = dir;
  if (!_rigidbody) return;
  if (glm::dot(dir, dir) >= 9.99999944e-11f) {
    wc::Quat target = wc::LookRotation(dir);
    float t = std::min(_rotationSpeed * wc::Time::DeltaTime(), 1.0f);
    _rigidbody->MoveRotation(wc::NLerp(_rigidbody->rotation(), target, t));
  }
  _rigidbody->SetVelocity(dir);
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
