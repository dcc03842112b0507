// The drag area of the mining controls: it gives the manipulator a direction, never a magnitude.
// The origin is wherever the finger went down; the direction points from there to the finger, in
// screen pixels with y up (so dragging up on the screen steers up in the mine). Zero when released
// and while the finger is still within 0.00001 pixels of where it went down. One finger steers at
// a time: a second one on the area is ignored until the first lifts.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace wildcat {

class JoystickHandler : public wc::Component,
                        public wc::IPointerDownHandler,
                        public wc::IDragHandler,
                        public wc::IPointerUpHandler {
 public:
  wc::Vec3 InputDirection() const { return _inputDirection; }
  bool IsHeld() const { return _held; }
  wc::Event<> DirectionChanged;

  void OnPointerDown(const wc::PointerEventData& e) override;
  void OnDrag(const wc::PointerEventData& e) override;
  void OnPointerUp(const wc::PointerEventData& e) override;
  void OnDisable() override;

  // The three steps on positions in screen pixels with y up (what the pointer events are turned into).
  void PointerDownAt(wc::Vec2 position);
  void DragTo(wc::Vec2 position);
  void PointerUp();

 private:
  static wc::Vec2 YUp(wc::Vec2 windowPixel);

  wc::Vec3 _inputDirection{0};
  wc::Vec2 _initialPosition{0};
  wc::Vec2 _currentPosition{0};
  bool _held = false;
  int _pointerId = 0;
};

}  // namespace wildcat
