/*
 * Forwards the stick's held and released hooks to two static events.
 */
#include "game/Services/Input/CustomJoystick.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(CustomJoystick);

wc::Event<>& CustomJoystick::PointerDown() {
  // Built on the first call, so listeners can subscribe before any joystick exists.
  static wc::Event<> e;
  return e;
}

wc::Event<>& CustomJoystick::PointerUp() {
  static wc::Event<> e;
  return e;
}

void CustomJoystick::OnStickHeld(const wc::PointerEventData&) { PointerDown().Invoke(); }

void CustomJoystick::OnStickReleased(const wc::PointerEventData&) { PointerUp().Invoke(); }

}  // namespace wildcat
