/*
 * Turns one finger's drag into a unit direction. The pointer events are filtered by finger and
 * flipped to y up, then passed to PointerDownAt, DragTo and PointerUp, which store the direction
 * before raising DirectionChanged.
 */
#include "game/UI/HUD/Control/JoystickHandler.h"

#include "engine/platform/Screen.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(JoystickHandler);

// On a screen 1000 pixels high, y = 200 becomes 800.
wc::Vec2 JoystickHandler::YUp(wc::Vec2 p) { return {p.x, float(wc::Screen::Height()) - p.y}; }

void JoystickHandler::OnPointerDown(const wc::PointerEventData& e) {
  if (_held && e.pointerId != _pointerId) return;
  _held = true;
  _pointerId = e.pointerId;
  PointerDownAt(YUp(e.position));
}

void JoystickHandler::OnDrag(const wc::PointerEventData& e) {
  if (!_held || e.pointerId != _pointerId) return;
  DragTo(YUp(e.position));
}

void JoystickHandler::OnPointerUp(const wc::PointerEventData& e) {
  if (!_held || e.pointerId != _pointerId) return;
  _held = false;
  PointerUp();
}

void JoystickHandler::OnDisable() {
  // Hidden under a held finger (mining mode ends): the arm must not keep the last direction.
  if (!_held) return;
  _held = false;
  PointerUp();
}

void JoystickHandler::PointerDownAt(wc::Vec2 position) {
  _initialPosition = position;
  DragTo(position);
}

void JoystickHandler::DragTo(wc::Vec2 position) {
  _currentPosition = position;
  wc::Vec2 d = _currentPosition - _initialPosition;
  float length = glm::length(d);
  // A drag of (30, 40) has length 50 and gives (0.6, 0.8). The threshold avoids dividing by zero
  // on the press itself, where both positions are equal.
  wc::Vec2 direction = length > 0.00001f ? d / length : wc::Vec2(0);
  _inputDirection = wc::Vec3(direction.x, direction.y, 0);
  DirectionChanged.Invoke();
}

void JoystickHandler::PointerUp() {
  _inputDirection = wc::Vec3(0);
  DirectionChanged.Invoke();
}

}  // namespace wildcat
