// Driving the hero car: while the joystick is held, the body gets the full upgrade speed in the
// direction the stick points as seen from the camera, and turns smoothly toward it. Releasing the
// stick sets nothing, so the car coasts on its body's drag.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/Services/Input/InputService.h"
#include "game/StaticData/ValuePriceData.h"

#include <memory>

namespace wc {
class Rigidbody;
class Camera;
class Animator;
}  // namespace wc

namespace wildcat {

class MovementController : public wc::Component, public ISavedProgressReader {
 public:

  void SetMovementLevelsData(const ValuePriceData& data) { _movementLevelsData = data; }
  void LoadProgress(PlayerProgress& progress) override;
  // The raw joystick axis.
  wc::Vec2 MovementVector() const;
  float GetSpeed() const;
  bool IsMovementPressed() const { return _isMovementPressed; }
  wc::Vec3 MovementDirection() const { return _movementDirection; }

  void VisitFields(wc::FieldVisitor& v) override { v.Optional("_rotationSpeed", _rotationSpeed); }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  float _rotationSpeed = 5;
  ValuePriceData _movementLevelsData;
  // Per instance: found or handed over once this instance runs.
  wc::PerInstance<wc::Ref<wc::Rigidbody>> _rigidbody;
  wc::PerInstance<std::shared_ptr<IInputService>> _input;
  wc::PerInstance<UpgradeData*> _movementSpeedUpgradeData;
  wc::PerInstance<wc::Vec3> _movementDirection;
  wc::PerInstance<bool> _isMovementPressed;
  wc::PerInstance<wc::Ref<wc::Camera>> _camera;
  wc::Subscription _downSub, _upSub;
};

// Turns stick deflection into "started" and "stopped" moments.
class MovementStatsHandler : public wc::Component {
 public:
  bool IsStopped() const { return _isStopped; }
  wc::Event<> MovementStarted, MovementStopped;
  void VisitFields(wc::FieldVisitor& v) override { v("_movementController", _movementController); }
  void Update() override;

 private:
  wc::Ref<MovementController> _movementController;
  bool _isStopped = false;
};

class WheelsRotator : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override {
    v("_rotationSpeed", _rotationSpeed);
    v("_wheels", _wheels);
    v("_movementStatsHandler", _movementStatsHandler);
  }
  void Update() override;

 private:
  float _rotationSpeed = 0;
  std::vector<wc::Ref<wc::Transform>> _wheels;
  wc::Ref<MovementStatsHandler> _movementStatsHandler;
};

class CarAnimatorController : public wc::Component {
 public:
  static const int CarStartMove;
  static const int CarStopped;
  void VisitFields(wc::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  wc::Ref<MovementStatsHandler> _movementStatsHandler;
  wc::Ref<wc::Animator> _animator;
  wc::Subscription _startSub, _stopSub;
};

}  // namespace wildcat
