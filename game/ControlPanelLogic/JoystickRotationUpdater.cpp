/*
 * Turns drag directions into tweened rotations of the knob. Initialize subscribes to the handler,
 * and each change of direction starts a turn towards TargetAngles.
 */
#include "game/ControlPanelLogic/JoystickRotationUpdater.h"

#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "game/UI/HUD/Control/JoystickHandler.h"

namespace wildcat {

WC_REGISTER_COMPONENT(JoystickRotationUpdater);

void JoystickRotationUpdater::VisitFields(wc::FieldVisitor& v) { v("_timeToPointRotate", _timeToPointRotate); }

void JoystickRotationUpdater::Start() {
  // EulerAngles gives each angle in 0..360 already.
  _startRotation = transform().eulerAngles();
  _started = true;
}

void JoystickRotationUpdater::Initialize(JoystickHandler* joystickHandler) {
  _joystickHandler = joystickHandler;
  _directionChanged.Reset();
  if (joystickHandler)
    _directionChanged = joystickHandler->DirectionChanged.Subscribe([this] { OnDirectionChanged(); });
}

// Measured from the start pose, not the current one, so leans never add up and a zero direction
// leads back upright. From (0, 90, 0), a drag of (0, 1) gives (-30, 90, 0).
wc::Vec3 JoystickRotationUpdater::TargetAngles(wc::Vec3 d) const {
  return {_startRotation.x - kLeanDegrees * d.y, _startRotation.y, _startRotation.z + kLeanDegrees * d.x};
}

void JoystickRotationUpdater::OnDirectionChanged() {
  if (!_joystickHandler) return;
  // A drag before the desk's first frame still leans from the knob's own pose.
  if (!_started) Start();
  // The turn under way is stopped first, so that two tweens don't pull at the same rotation.
  _turn.Kill();
  _turn = wc::Tweens::Rotate(transform(), TargetAngles(_joystickHandler->InputDirection()), _timeToPointRotate);
}

}  // namespace wildcat
