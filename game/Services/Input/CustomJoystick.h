// The car's joystick: the engine's on-screen stick, plus two events shared by every instance so
// that anything (the car, the tutorial hand, the camera) can hear the stick being taken and let go
// without a reference to it. PointerDown is raised when a pointer takes the stick, before the axes
// move; PointerUp when that pointer lifts, before they recentre. Only the owning pointer counts: a
// second finger, or a mouse click while the keys steer, raises neither. The keyboard's virtual
// finger raises them like a finger.
#pragma once

#include "engine/ui/Joystick.h"

namespace wildcat {

class CustomJoystick : public wc::Joystick {
 public:
  static wc::Event<>& PointerDown();
  static wc::Event<>& PointerUp();

 protected:
  void OnStickHeld(const wc::PointerEventData& e) override;
  void OnStickReleased(const wc::PointerEventData& e) override;
};

}  // namespace wildcat
