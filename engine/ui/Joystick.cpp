/*
 * Turns the position of one holding pointer into a handle offset and two axis values. A press
 * claims the stick in _hold, Follow converts positions while it lasts, and Lift puts handle,
 * background and axes back. PollKeyboard runs on the input module's frame event and feeds key
 * changes through the same virtual pointer methods under its own pointer id. That subscription
 * lives from OnEnable to OnDisable.
 */
#include "engine/ui/Joystick.h"

#include "engine/input/Axes.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiModule.h"

#include <cmath>

namespace wc {

WC_REGISTER_COMPONENT(Joystick);

void Joystick::SetAxes(std::string horizontal, std::string vertical) {
  if (_hold.held) Publish(Vec2{0});
  _horizontalAxis = std::move(horizontal);
  _verticalAxis = std::move(vertical);
  if (_hold.held) Publish(_hold.direction);
}

// Without a background reference the stick's own rectangle serves as the circle. The floating code
// reads _background directly, so it does not move this fallback.
RectTransform* Joystick::Background() const {
  if (auto* b = _background.get()) return b;
  return GetComponent<RectTransform>();
}

Vec2 Joystick::ScreenCenter() const {
  RectTransform* bg = Background();
  return bg ? bg->ScreenCenter() : Vec2{0};
}

float Joystick::ScreenRadius() const {
  RectTransform* bg = Background();
  if (!bg) return 0;
  Rect r = bg->rect();
  float radius = std::min(r.size.x, r.size.y) * 0.5f * _handleRange;
  // Both points go through LocalToScreen so that scaling on the way to the window is counted.
  return glm::length(bg->LocalToScreen(r.center() + Vec2(radius, 0)) - bg->LocalToScreen(r.center()));
}

Vec2 Joystick::ScreenPointFor(Vec2 deflection) const {
  RectTransform* bg = Background();
  if (!bg) return Vec2{0};
  Rect r = bg->rect();
  float radius = std::min(r.size.x, r.size.y) * 0.5f * _handleRange;
  return bg->LocalToScreen(r.center() + deflection * radius);
}

void Joystick::Publish(Vec2 v) {
  _hold.direction = v;
  Axes::Set(_horizontalAxis, v.x);
  Axes::Set(_verticalAxis, v.y);
}

// Moves the handle under the finger (within range) and publishes the deflection.
void Joystick::Follow(Vec2 screen) {
  RectTransform* bg = Background();
  if (!bg) return;
  Rect r = bg->rect();
  float radius = std::min(r.size.x, r.size.y) * 0.5f * _handleRange;
  if (!(radius > 0)) return;
  // With a 200 by 160 background and handleRange 1 the radius is 80: a finger 40 right of centre
  // gives (0.5, 0), one 120 right is cut to (1, 0).
  Vec2 v = (bg->ScreenToLocal(screen) - r.center()) / radius;
  float len = glm::length(v);
  if (len > 1) v /= len, len = 1;
  if (auto* h = _handle.get()) h->SetAnchoredPosition(v * radius);
  // The handle still shows a small offset that the axes ignore. Values past the dead zone are not
  // rescaled, so with 0.1 the axes jump from 0 to about 0.1.
  Publish(len < _deadZone ? Vec2{0} : v);
}

void Joystick::OnPointerDown(const PointerEventData& e) {
  if (_hold.held) return;  // one finger at a time
  _hold.held = true;
  _hold.pointer = e.pointerId;
  // Filled in before OnStickHeld, because a handler that disables the stick makes OnDisable build
  // its release event from these.
  _hold.pressPosition = _hold.lastPosition = e.position;
  OnStickHeld(e);
  if (!_hold.held || _hold.pointer != e.pointerId) return;  // the handler let go or disabled the stick
  if (_mode == JoystickMode::floating) {
    if (RectTransform* bg = _background.get()) {
      _hold.restPosition = bg->anchoredPosition();
      // Move the background so that its centre is under the finger, in its parent's space.
      Transform* parent = bg->transform().parent();
      RectTransform* parentRect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
      Vec2 from = bg->ScreenCenter();
      // Without a parent rectangle the pixel offset serves, with y flipped because screen y runs
      // down: a press 30 right and 20 below gives (30, -20).
      Vec2 d = parentRect ? parentRect->ScreenToLocal(e.position) - parentRect->ScreenToLocal(from)
                          : Vec2(e.position.x - from.x, from.y - e.position.y);
      bg->SetAnchoredPosition(_hold.restPosition + d);
    }
  }
  Follow(e.position);
}

void Joystick::OnDrag(const PointerEventData& e) {
  if (!_hold.held || e.pointerId != _hold.pointer) return;
  _hold.lastPosition = e.position;
  Follow(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
  if (!_hold.held || e.pointerId != _hold.pointer) return;
  Lift(e);
}

void Joystick::Lift(const PointerEventData& e) {
  OnStickReleased(e);
  _hold.held = false;
  if (auto* h = _handle.get()) h->SetAnchoredPosition(Vec2{0});
  if (_mode == JoystickMode::floating)
    if (RectTransform* bg = _background.get()) bg->SetAnchoredPosition(_hold.restPosition);
  Publish(Vec2{0});
}

void Joystick::OnEnable() {
  _hold.keys = Vec2{0};
  if (auto* input = InputModule::Current()) _frameHook = input->FrameStarted().Subscribe([this] { PollKeyboard(); });
}

void Joystick::OnDisable() {
  _frameHook.Reset();
  if (_hold.held) {
    // Whoever holds the stick lets go: through the virtual handler, so a derived control hears it.
    PointerEventData e{_hold.pointer, _hold.lastPosition, _hold.pressPosition, Vec2{0}};
    OnPointerUp(e);
    // An override of OnPointerUp may not reach the base, so a stick still held is let go here.
    if (_hold.held) Lift(e);
    if (auto* ui = UiModule::Current()) ui->ForgetHandler(*this);
  }
  _hold.keys = Vec2{0};
}

void Joystick::PollKeyboard() {
  if (!_keyboard) return;
  Vec2 k{0};
  if (Input::GetKey(Key::D) || Input::GetKey(Key::Right)) k.x += 1;
  if (Input::GetKey(Key::A) || Input::GetKey(Key::Left)) k.x -= 1;
  if (Input::GetKey(Key::W) || Input::GetKey(Key::Up)) k.y += 1;
  if (Input::GetKey(Key::S) || Input::GetKey(Key::Down)) k.y -= 1;
  if (float len = glm::length(k); len > 1) k /= len;
  bool keysHold = _hold.held && _hold.pointer == kKeyboardPointerId;
  // Unchanged keys are skipped only if they hold the stick or none is down. With D kept down under
  // a finger, the poll after the finger lifts gets past this line and takes the stick.
  if (k == _hold.keys && (keysHold || k == Vec2{0})) return;
  _hold.keys = k;
  if (_hold.held && !keysHold) return;  // a finger has the stick
  if (!keysHold && k == Vec2{0}) return;
  Vec2 centre = ScreenCenter();
  if (!keysHold) {
    OnPointerDown({kKeyboardPointerId, centre, centre, Vec2{0}});
    if (!_hold.held || _hold.pointer != kKeyboardPointerId) return;
    // The press moved a floating stick under its own centre: nothing changes, but the finger
    // now goes to where the keys point.
    centre = ScreenCenter();
  }
  // A and D together cancel to zero, so they lift the virtual finger just as letting go does.
  if (k == Vec2{0}) {
    OnPointerUp({kKeyboardPointerId, _hold.lastPosition, _hold.pressPosition, Vec2{0}});
    return;
  }
  // ScreenPointFor undoes what Follow computes, so D alone comes back as (1, 0) and D with W as
  // about (0.71, 0.71).
  Vec2 to = ScreenPointFor(k);
  OnDrag({kKeyboardPointerId, to, _hold.pressPosition, to - _hold.lastPosition});
}

}  // namespace wc
