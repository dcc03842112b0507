#include "game/Services/Input/CustomJoystick.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(CustomJoystick);

wc::Event<>& CustomJoystick::PointerDown() {
  static wc::Event<> e;
  return e;
}

wc::Event<>& CustomJoystick::PointerUp() {
  static wc::Event<> e;
  return e;
}

void CustomJoystick::OnPointerDown(const wc::PointerEventData& e) {
  PointerDown().Invoke();
  wc::Joystick::OnPointerDown(e);
}

void CustomJoystick::OnPointerUp(const wc::PointerEventData& e) {
  PointerUp().Invoke();
  wc::Joystick::OnPointerUp(e);
}

}  // namespace wildcat
