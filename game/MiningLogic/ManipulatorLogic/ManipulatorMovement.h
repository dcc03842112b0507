// Drives the lowered arm with the drag area: constant speed along the finger's direction, the arm
// turning towards where it goes. It answers only while the arm is lowered and done moving and the
// drill is out; otherwise, and when the finger lifts, the arm stands still (its rotation stays).
#pragma once

#include "engine/scene/Ref.h"

namespace wc {
class Rigidbody;
}

namespace wildcat {

class Manipulator;
class JoystickHandler;
class ManipulatorToolsToggleController;

class ManipulatorMovement : public wc::Component {
 public:
  // Directions shorter than this (squared) count as none: the single-precision value nearest 1e-10.
  static constexpr float kMinSquaredLength = 9.99999944e-11f;

  void Initialize(Manipulator* manipulator, JoystickHandler* joystickHandler,
                  ManipulatorToolsToggleController* manipulatorToolsToggleController);
  void Stop();
  wc::Rigidbody* Rigidbody() const { return _rigidbody.get(); }
  wc::Vec3 MovementDirection() const { return _movementDirection; }

  void VisitFields(wc::FieldVisitor& v) override;
  void Update() override;

 private:
  wc::Ref<wc::Rigidbody> _rigidbody;
  float _speed = 5;
  float _rotationSpeed = 5;
  wc::Ref<Manipulator> _manipulator;
  wc::Ref<JoystickHandler> _joystickHandler;
  wc::Ref<ManipulatorToolsToggleController> _manipulatorToolsToggleController;
  wc::Vec3 _movementDirection{0};
};

}  // namespace wildcat
