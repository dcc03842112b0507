/*
 * Turns the drag direction into the rigidbody's velocity each frame and brings its rotation round
 * step by step. Update asks the Manipulator for control and the toggle controller for the drill,
 * so the arm is held at zero velocity until Initialize has supplied them.
 */
#include "game/MiningLogic/ManipulatorLogic/ManipulatorMovement.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorToolsToggleController.h"
#include "game/UI/HUD/Control/JoystickHandler.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(ManipulatorMovement);

void ManipulatorMovement::VisitFields(wc::FieldVisitor& v) {
  v("_rigidbody", _rigidbody);
  v.Optional("_speed", _speed);
  v.Optional("_rotationSpeed", _rotationSpeed);
}

void ManipulatorMovement::Initialize(Manipulator* manipulator, JoystickHandler* joystickHandler,
                                     ManipulatorToolsToggleController* manipulatorToolsToggleController) {
  _manipulator = manipulator;
  _joystickHandler = joystickHandler;
  _manipulatorToolsToggleController = manipulatorToolsToggleController;
}

void ManipulatorMovement::Stop() {
  if (_rigidbody) _rigidbody->SetVelocity(wc::Vec3(0));
}

void ManipulatorMovement::Update() {
  if (!_rigidbody) return;
  bool drives = _manipulator && _manipulator->CanToControl() && _joystickHandler && _manipulatorToolsToggleController &&
                _manipulatorToolsToggleController->IsDrillActivated();
  if (!drives) {
    _rigidbody->SetVelocity(wc::Vec3(0));
    return;
  }
  _movementDirection = _joystickHandler->InputDirection() * _speed;
  // Tested after scaling by _speed. A vector this short gives no heading to look along, so the
  // rotation is left alone.
  if (glm::dot(_movementDirection, _movementDirection) >= kMinSquaredLength) {
    // At the default 5, a 0.02 s frame blends a tenth of the way; the cap stops a frame longer
    // than 0.2 s from overshooting.
    float t = std::min(_rotationSpeed * wc::Time::DeltaTime(), 1.0f);
    wc::Quat look = wc::LookRotation(_movementDirection);
    _rigidbody->MoveRotation(wc::NLerp(_rigidbody->rotation(), look, t));
  }
  _rigidbody->SetVelocity(_movementDirection);
}

}  // namespace wildcat
