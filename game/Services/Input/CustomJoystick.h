// The car's joystick: the engine's on-screen stick, plus two events shared by every instance so
// that anything (the tutorial hand, the camera) can hear a finger touch or leave the stick
// without a reference to it. A finger going down raises PointerDown before the stick moves; a
// finger lifting raises PointerUp before the stick recentres. The keyboard's virtual finger
// raises them too.
#pragma once

#include "engine/ui/Joystick.h"

namespace wildcat {

class CustomJoystick : public wc::Joystick {
 public:
  static wc::Event<>& PointerDown();
  static wc::Event<>& PointerUp();

  void OnPointerDown(const wc::PointerEventData& e) override;
  void OnPointerUp(const wc::PointerEventData& e) override;
};

}  // namespace wildcat
