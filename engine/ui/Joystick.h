// The on-screen joystick: a UI element that turns a finger's offset from the stick's centre into
// two named axes (wc::Axes, "Horizontal" and "Vertical" by default) in -1..1, exactly (0, 0)
// when nothing holds it.
//
// Layout: the Joystick sits on the touch area (an element with a raycast-target Image); the
// background is the stick's circle, the handle a child of the background anchored at its centre.
// A full deflection is the background's radius times handleRange. Inside deadZone (a fraction of
// a full deflection) the axes read 0. In "floating" mode the background jumps under the finger
// when it goes down and returns when it lifts; in "fixed" mode it stays.
//
// One pointer drives the stick at a time: the first to go down on it, until it lifts. On a
// desktop, WASD and the arrow keys drive the same stick as a virtual finger (pointer id
// kKeyboardPointerId): a key going down with nothing on the stick is a pointer down at the
// centre, the finger follows the keys (diagonals normalised), and releasing every key is the
// pointer up - through the same virtual handlers, so a derived control sees the keyboard exactly
// as a finger. Disabling the stick while held lifts the finger (axes back to 0).
//
// A derived control that cares when the stick is taken and let go overrides OnStickHeld and
// OnStickReleased: they run for the owning pointer only (a second finger, or the mouse while the
// keys steer, raises neither), Held before the axes move and Released before they return to 0.
//
// A clone (a template instance) copies the settings and starts released: the run-time state sits
// in members whose copy is empty.
//
// Dependencies: the UI (PointerEvents.h, RectTransform geometry) and the input module (keys).
#pragma once

#include "engine/core/Event.h"
#include "engine/data/Enum.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"

#include <string>

namespace wc {

WC_ENUM(JoystickMode, fixed, floating)

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  void VisitFields(FieldVisitor& v) override {
    Component::VisitFields(v);
    v.Optional("background", _background);
    v.Optional("handle", _handle);
    v.Optional("deadZone", _deadZone);
    v.Optional("handleRange", _handleRange);
    v.Optional("horizontalAxis", _horizontalAxis);
    v.Optional("verticalAxis", _verticalAxis);
    v.Optional("mode", _mode);
    v.Optional("keyboard", _keyboard);
  }
  void OnEnable() override;
  void OnDisable() override;

  // A derived control may act before (or instead of) the stick: override and call these.
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  // The axes as published: (0, 0) when released or inside the dead zone.
  Vec2 Direction() const { return _hold.direction; }
  bool IsHeld() const { return _hold.held; }
  // The pointer holding the stick (kKeyboardPointerId for the keys); meaningless when not held.
  int ActivePointer() const { return _hold.pointer; }
  // The stick's centre and a full deflection's length, in window pixels, now.
  Vec2 ScreenCenter() const;
  float ScreenRadius() const;
  // The window pixel a finger must be at for a deflection (x right, y up, length up to 1).
  Vec2 ScreenPointFor(Vec2 deflection) const;

  RectTransform* background() const { return _background.get(); }
  void SetBackground(RectTransform* r) { _background = r; }
  RectTransform* handle() const { return _handle.get(); }
  void SetHandle(RectTransform* r) { _handle = r; }
  float deadZone() const { return _deadZone; }
  void SetDeadZone(float d) { _deadZone = d; }
  float handleRange() const { return _handleRange; }
  void SetHandleRange(float r) { _handleRange = r; }
  JoystickMode mode() const { return _mode; }
  void SetMode(JoystickMode m) { _mode = m; }
  const std::string& horizontalAxis() const { return _horizontalAxis; }
  const std::string& verticalAxis() const { return _verticalAxis; }
  void SetAxes(std::string horizontal, std::string vertical);
  bool keyboard() const { return _keyboard; }
  void SetKeyboard(bool on) { _keyboard = on; }

 protected:
  // The owning pointer took the stick (the axes still read 0) / is letting it go (the axes still
  // read the last deflection).
  virtual void OnStickHeld(const PointerEventData&) {}
  virtual void OnStickReleased(const PointerEventData&) {}

 private:
  RectTransform* Background() const;
  void Follow(Vec2 screen);
  void Publish(Vec2 v);
  void PollKeyboard();
  void Lift(const PointerEventData& e);

  Ref<RectTransform> _background;
  Ref<RectTransform> _handle;
  float _deadZone = 0.1f;
  float _handleRange = 1;
  std::string _horizontalAxis = "Horizontal";
  std::string _verticalAxis = "Vertical";
  JoystickMode _mode = JoystickMode::fixed;
  bool _keyboard = true;

  // What is on the stick now. Its copy is a released stick, so a clone never inherits a finger.
  struct Hold {
    bool held = false;
    int pointer = 0;
    Vec2 direction{0};
    Vec2 restPosition{0};   // the floating background's place when released
    Vec2 lastPosition{0};   // the holding pointer's last window position
    Vec2 pressPosition{0};
    Vec2 keys{0};           // the keyboard's current direction
    Hold() = default;
    Hold(const Hold&) {}
    Hold& operator=(const Hold&) = delete;
  };
  Hold _hold;
  Subscription _frameHook;
};

}  // namespace wc
