// Pointer events for UI elements. A component receives them by implementing one or more of the
// handler interfaces; the UI module (UiModule.h) finds the topmost raycast target under the
// pointer and walks up from it to the first object with a component that handles the event.
//   - down goes to the first IPointerDownHandler from the hit upwards;
//   - drag and up go to the handlers found when the pointer went down, wherever it is now;
//   - click goes to the first IPointerClickHandler upwards when the pointer is released over the
//     same handler it went down on.
// Positions are screen pixels, origin top left, y down (the draw list's space).
#pragma once

#include "engine/core/Math.h"

namespace wc {

// The virtual finger of keyboard-driven controls (the joystick's WASD/arrows).
inline constexpr int kKeyboardPointerId = -1;

struct PointerEventData {
  int pointerId = 0;        // 0: the mouse; touches count up from 1; kKeyboardPointerId: the keyboard
  Vec2 position{0};         // now
  Vec2 pressPosition{0};    // where this press began
  Vec2 delta{0};            // since the previous event of this pointer
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

}  // namespace wc
