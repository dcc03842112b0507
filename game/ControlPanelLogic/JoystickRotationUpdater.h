// The desk's joystick knob: it leans 30 degrees the way the finger drags (pitched back by the
// vertical share, rolled by the horizontal one) over _timeToPointRotate, and returns upright when
// the finger lifts.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace wildcat {

class JoystickHandler;

class JoystickRotationUpdater : public wc::Component {
 public:
  static constexpr float kLeanDegrees = 30;

  void Initialize(JoystickHandler* joystickHandler);
  // The Euler angles (degrees) the knob turns to for a drag direction.
  wc::Vec3 TargetAngles(wc::Vec3 direction) const;
  wc::Vec3 StartRotation() const { return _startRotation; }

  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override;

 private:
  void OnDirectionChanged();

  float _timeToPointRotate = 0;
  wc::Ref<JoystickHandler> _joystickHandler;
  wc::Vec3 _startRotation{0};
  bool _started = false;
  wc::TweenHandle _turn;
  wc::Subscription _directionChanged;
};

}  // namespace wildcat
