// Driving the hero car: while the joystick is held, the body gets the full upgrade speed in the
// direction the stick points as seen from the camera, and turns smoothly toward it. Released, the
// car coasts on its body's drag along its heading: its wheels grip, so whatever sideways speed the
// last moment of steering left (a turn not yet finished, one key let go before the other) is not
// carried on as a skid.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/PerInstance.h"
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
  bool IsMovementPressed() const { return _run->isMovementPressed; }
  wc::Vec3 MovementDirection() const { return _run->movementDirection; }
  // How fast the car turns toward the stick: the share of the remaining turn per second.
  float RotationSpeed() const { return _rotationSpeed; }

  void VisitFields(wc::FieldVisitor& v) override { v.Optional("_rotationSpeed", _rotationSpeed); }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void Coast();

  float _rotationSpeed = 5;
  ValuePriceData _movementLevelsData;
  // What the car is doing in this run and what it found on waking; a copy (another car made from
  // the template) starts with none of it.
  struct Run {
    wc::Ref<wc::Rigidbody> rigidbody;
    std::shared_ptr<IInputService> input;
    UpgradeData* movementSpeedUpgradeData = nullptr;
    wc::Vec3 movementDirection{0};
    bool isMovementPressed = false;
    bool coasting = false;
    wc::Quat coastHeading{1, 0, 0, 0};
    wc::Ref<wc::Camera> camera;
  };
  wc::PerInstance<Run> _run;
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
  // Degrees per second about each wheel's own x axis (its axle).
  float RotationSpeed() const { return _rotationSpeed; }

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
