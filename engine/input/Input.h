// Input: pointers (the mouse as finger 0, touch fingers from 1) and the keyboard, gathered once a
// frame by the input module, the first engine module of the frame.
//
// Sources: the SDL window's events (through Window::SetEventListener) in a windowed run, or the
// page's pointer and key events in the browser (InputWeb.cpp), and the injection API in any run
// (headless scenario commands, tests). Both feed one queue, which
// BeginFrame drains in arrival order, so an injected press takes exactly the path a finger takes.
// The UI module reads the frame's pointer events after this module and routes them to elements;
// world input asks wc::UiInput::IsPointerOverUI (engine/ui/UiModule.h) before acting on a press.
//
// Rules: a pointer exists from its Down to its Up; a Down for a pointer already down first ends
// the old press (so presses stay balanced); Move and Up of a pointer that is not down are
// ignored. Losing window focus (wc::Focus, engine/platform/Focus.h) releases every pointer and key. Keys are physical positions
// (scancodes): WASD stays WASD on any keyboard layout.
//
// Dependencies: the engine frame (EngineModule), SDL in the .cpp only.
// Index: Key - PointerEvent, Pointer - InputModule - Input (queries for game code).
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Engine.h"

#include <bitset>
#include <deque>
#include <string_view>
#include <vector>

union SDL_Event;

namespace wc {

class Window;

enum class Key : int {
  Unknown,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Up, Down, Left, Right,
  Space, Enter, Escape, Tab, Backspace,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
// "W", "Up", "Space"...; Key::Unknown for a name that is none of them.
Key KeyFromName(std::string_view name);
const char* KeyName(Key k);

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  Vec2 position{0};  // screen pixels, origin top left
};

// A pointer that is down, or was released this frame.
struct Pointer {
  int id = 0;
  Vec2 position{0};
  Vec2 pressPosition{0};
  Vec2 delta{0};                 // movement this frame
  bool held = false;             // down now
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
};

class InputModule final : public EngineModule {
 public:
  InputModule();
  ~InputModule() override;
  InputModule(const InputModule&) = delete;
  InputModule& operator=(const InputModule&) = delete;
  // The module of the running engine, or null.
  static InputModule* Current();

  // Listens to the window's events until this module goes.
  void AttachWindow(Window& window);
  void HandleSdlEvent(const SDL_Event& e);

  void BeginFrame() override;

  // --- injection: queued, applied at the next BeginFrame -----------------------------------
  void InjectPointerDown(int id, Vec2 screen);
  void InjectPointerMove(int id, Vec2 screen);
  void InjectPointerUp(int id, Vec2 screen);
  void InjectKey(Key key, bool down);
  // Every held pointer and key goes up (focus lost, a scenario's clean slate).
  void ReleaseEverything();

  // --- this frame ----------------------------------------------------------------------------
  // The pointer events of this frame, in arrival order.
  const std::vector<PointerEvent>& FrameEvents() const { return _frameEvents; }
  const std::vector<Pointer>& Pointers() const { return _pointers; }
  const Pointer* FindPointer(int id) const;
  // True while a pointer with this id is down or has been injected down and not yet up.
  bool IsPointerQueuedOrHeld(int id) const;
  bool GetKey(Key k) const { return Valid(k) && _keys[size_t(k)]; }
  bool GetKeyDown(Key k) const { return Valid(k) && _keysDown[size_t(k)]; }
  bool GetKeyUp(Key k) const { return Valid(k) && _keysUp[size_t(k)]; }

  // Raised in BeginFrame once this frame's input is in: keyboard-driven controls act here, before
  // any Update reads the axes.
  Event<>& FrameStarted() { return _frameStarted; }

 private:
  friend struct WebInputEvents;  // the page's pointers and keys (InputWeb.cpp)
  struct Queued {
    enum class Kind { Pointer, Key } kind;
    PointerEvent pointer;
    Key key = Key::Unknown;
    bool down = false;
  };
  static bool Valid(Key k) { return int(k) > 0 && int(k) < int(Key::Count); }
  void ApplyPointer(const PointerEvent& e);
  int TouchId(long long fingerId, bool create);

  std::deque<Queued> _queue;
  std::vector<PointerEvent> _frameEvents;
  std::vector<Pointer> _pointers;
  std::vector<int> _queuedHeld;  // ids down in the queue's view (injection checks)
  std::bitset<size_t(Key::Count)> _keys, _keysDown, _keysUp, _queuedKeys;
  std::vector<std::pair<long long, int>> _touchIds;
  bool _mouseHeld = false;
  Window* _window = nullptr;
  Event<> _frameStarted;
  Subscription _focusChanged;
  InputModule* _previous = nullptr;
};

namespace Input {
// Read the running input module; false / null / empty without one.
bool GetKey(Key k);
bool GetKeyDown(Key k);
bool GetKeyUp(Key k);
const Pointer* GetPointer(int id);
int PointerCount();
}  // namespace Input

}  // namespace wc
