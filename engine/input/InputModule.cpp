/*
 * Turns window events and injected calls into one stream of pointer and key changes, applied once
 * a frame. The Inject methods append to _queue and at once update _queuedHeld and _queuedKeys,
 * which describe the state as it will be once the queue is drained. BeginFrame then drains the
 * queue into _pointers, the key bitsets and _frameEvents, which the queries read. Checks on
 * incoming events must therefore use the queued view, while game code sees the applied one.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/StateDump.h"
#include "engine/input/Axes.h"
#include "engine/platform/Focus.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include <algorithm>
#include <array>

namespace wc {

namespace {

// The module constructed last; each one remembers its predecessor in _previous and its destructor
// puts that back.
InputModule* g_input = nullptr;

// Indexed by the value of Key, so the order must match the enum exactly. The digit keys are named
// "0" to "9", not "Num0" to "Num9".
constexpr std::array<const char*, size_t(Key::Count)> kKeyNames = {
    "Unknown", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Up", "Down", "Left", "Right",
    "Space", "Enter", "Escape", "Tab", "Backspace", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt",
    "RightAlt", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

#ifndef __EMSCRIPTEN__  // the page's events: InputWeb.cpp
// The range cases rely on both enums running without gaps: SDL_SCANCODE_C is two past
// SDL_SCANCODE_A, which gives Key::A + 2, Key::C.
Key FromScancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return Key(int(Key::A) + (s - SDL_SCANCODE_A));
  // SDL orders the digit row 1..9 then 0.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    default: return Key::Unknown;
  }
}

// SDL reports mouse positions in window points; the UI works in drawable pixels (they differ on
// high-density screens).
Vec2 MouseToPixels(Uint32 windowId, int x, int y) {
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  if (!w) return {float(x), float(y)};
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  // A zero window size would divide by zero below, so the point is passed through unscaled.
  // Otherwise x = 100 in a window 800 points wide with a 1600 pixel drawable becomes 200.
  if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return {float(x), float(y)};
  return {float(x) * float(dw) / float(ww), float(y) * float(dh) / float(wh)};
}

// SDL gives finger positions as fractions of the window, so 0.5 across a 1080 pixel drawable is
// 540. The Screen size serves when the window id finds no window.
Vec2 TouchToPixels(Uint32 windowId, float nx, float ny) {
  int dw = Screen::Width(), dh = Screen::Height();
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GL_GetDrawableSize(w, &dw, &dh);
  return {nx * float(dw), ny * float(dh)};
}

#endif

}  // namespace

Key KeyFromName(std::string_view name) {
  // Starts past "Unknown", which ends in the same result anyway. The match is exact, including
  // case.
  for (size_t i = 1; i < kKeyNames.size(); ++i)
    if (name == kKeyNames[i]) return Key(int(i));
  return Key::Unknown;
}

const char* KeyName(Key k) {
  int i = int(k);
  return i >= 0 && i < int(Key::Count) ? kKeyNames[size_t(i)] : "Unknown";
}

InputModule::InputModule() : _previous(g_input) {
  g_input = this;
  // A key or button released in another window never arrives: let go of everything.
  _focusChanged = Focus::Changed().Subscribe([this](bool focused) {
    if (!focused) ReleaseEverything();
  });
  // For scenario checks: the axes the game reads and the pointers held at the dump.
  StateDump::Register("input", [this] {
    std::string out = "{\"axes\":{";
    bool first = true;
    for (auto& [name, value] : Axes::All()) {
      if (!first) out += ",";
      first = false;
      AppendJsonString(out, name);
      out += ":" + FormatFloat(value);
    }
    out += "},\"pointers\":[";
    first = true;
    // A pointer released this frame is still in _pointers, so it must be skipped; with 0 and 2
    // held the list reads [0,2].
    for (auto& p : _pointers) {
      if (!p.held) continue;
      if (!first) out += ",";
      first = false;
      out += std::to_string(p.id);
    }
    return out + "]}";
  });
}

InputModule::~InputModule() {
  StateDump::Unregister("input");
  // The listener captures this module, so it must not outlive it. The stored pointer is only
  // compared with the current window before use, since the window may have been replaced.
  if (_window && Window::Current() == _window) _window->SetEventListener(nullptr);
  if (g_input == this) g_input = _previous;
}

InputModule* InputModule::Current() { return g_input; }

#ifndef __EMSCRIPTEN__  // the page's events: InputWeb.cpp
void InputModule::AttachWindow(Window& window) {
  _window = &window;
  window.SetEventListener([this](const SDL_Event& e) { HandleSdlEvent(e); });
}
#endif

// --- the queue ---------------------------------------------------------------------------------

void InputModule::InjectPointerDown(int id, Vec2 screen) {
  // A repeated Down is still queued but its id is listed once, so a single Up clears it;
  // ApplyPointer splits the repeat into an Up and a new Down.
  if (!IsPointerQueuedOrHeld(id)) _queuedHeld.push_back(id);
  _queue.push_back({Queued::Kind::Pointer, {id, PointerPhase::Down, screen}});
}

void InputModule::InjectPointerMove(int id, Vec2 screen) {
  if (!IsPointerQueuedOrHeld(id)) {
    ReportWarning("input.pointer_not_down", "pointer {} moved without being down; the move is ignored", id);
    return;
  }
  _queue.push_back({Queued::Kind::Pointer, {id, PointerPhase::Move, screen}});
}

void InputModule::InjectPointerUp(int id, Vec2 screen) {
  if (!IsPointerQueuedOrHeld(id)) {
    ReportWarning("input.pointer_not_down", "pointer {} released without being down; ignored", id);
    return;
  }
  // The id leaves when the Up is queued, not when it is applied, so a second Up before the next
  // frame is reported and dropped.
  std::erase(_queuedHeld, id);
  _queue.push_back({Queued::Kind::Pointer, {id, PointerPhase::Up, screen}});
}

void InputModule::InjectKey(Key key, bool down) {
  if (!Valid(key)) return;
  // Compared with the queued state rather than _keys, so a press and release between two frames
  // both get through.
  if (_queuedKeys[size_t(key)] == down) return;  // auto-repeat and doubled events change nothing
  _queuedKeys[size_t(key)] = down;
  Queued q{Queued::Kind::Key, {}};
  q.key = key;
  q.down = down;
  _queue.push_back(q);
}

void InputModule::ReleaseEverything() {
  // A copy, because InjectPointerUp erases from _queuedHeld during the loop.
  auto held = _queuedHeld;
  for (int id : held) {
    Vec2 at{0};
    if (const Pointer* p = FindPointer(id)) at = p->position;
    // The last queued position wins over the applied one: with the pointer at x = 10 and a Move to
    // 30 waiting, the Up lands at 30 and doesn't jump back.
    for (auto& q : _queue)
      if (q.kind == Queued::Kind::Pointer && q.pointer.id == id) at = q.pointer.position;
    InjectPointerUp(id, at);
  }
  // With these cleared, the late button or finger release that may still come from SDL is ignored
  // in HandleSdlEvent.
  _mouseHeld = false;
  _touchIds.clear();
  for (int k = 1; k < int(Key::Count); ++k)
    if (_queuedKeys[size_t(k)]) InjectKey(Key(k), false);
}

bool InputModule::IsPointerQueuedOrHeld(int id) const {
  return std::find(_queuedHeld.begin(), _queuedHeld.end(), id) != _queuedHeld.end();
}

const Pointer* InputModule::FindPointer(int id) const {
  for (auto& p : _pointers)
    if (p.id == id) return &p;
  return nullptr;
}

// --- the frame ---------------------------------------------------------------------------------

void InputModule::ApplyPointer(const PointerEvent& e) {
  auto it = std::find_if(_pointers.begin(), _pointers.end(), [&](const Pointer& p) { return p.id == e.id; });
  switch (e.phase) {
    case PointerPhase::Down: {
      if (it != _pointers.end() && it->held) {
        // A second down without an up (a lost event): end the first press so presses stay paired.
        _frameEvents.push_back({e.id, PointerPhase::Up, it->position});
        it->held = false;
        it->releasedThisFrame = true;
      }
      // An entry released earlier this frame is reused, so Down, Up, Down in one frame leaves one
      // pointer that is held with both frame flags set. After push_back the old iterator is
      // invalid and must be taken again.
      if (it == _pointers.end()) {
        _pointers.push_back({});
        it = _pointers.end() - 1;
      }
      it->id = e.id;
      it->position = it->pressPosition = e.position;
      it->held = true;
      it->pressedThisFrame = true;
      _frameEvents.push_back(e);
      break;
    }
    case PointerPhase::Move:
      if (it == _pointers.end() || !it->held) return;
      // Summed over all moves of the frame: x going 10, 14, 11 gives +4 - 3 = 1.
      it->delta += e.position - it->position;
      it->position = e.position;
      _frameEvents.push_back(e);
      break;
    case PointerPhase::Up:
      if (it == _pointers.end() || !it->held) return;
      it->delta += e.position - it->position;
      it->position = e.position;
      it->held = false;
      it->releasedThisFrame = true;
      _frameEvents.push_back(e);
      break;
  }
}

// The per-frame state is cleared before the drain, so flags and deltas last until the next call. A
// released pointer stays listed for the frame of its release, so readers can still see where it
// ended.
void InputModule::BeginFrame() {
  // Pointers released last frame are gone now; the rest start the frame still.
  std::erase_if(_pointers, [](const Pointer& p) { return !p.held; });
  for (auto& p : _pointers) {
    p.delta = Vec2{0};
    p.pressedThisFrame = p.releasedThisFrame = false;
  }
  _frameEvents.clear();
  _keysDown.reset();
  _keysUp.reset();
  while (!_queue.empty()) {
    Queued q = _queue.front();
    _queue.pop_front();
    if (q.kind == Queued::Kind::Pointer) {
      ApplyPointer(q.pointer);
    } else {
      size_t k = size_t(q.key);
      // Edges are judged against the state so far in the drain. A key tapped within one frame sets
      // both _keysDown and _keysUp while _keys ends false, so GetKeyDown catches a tap that GetKey
      // misses.
      if (q.down && !_keys[k]) _keysDown[k] = true;
      if (!q.down && _keys[k]) _keysUp[k] = true;
      _keys[k] = q.down;
    }
  }
  // The queue is already empty here, so input injected by a listener waits for the next frame.
  _frameStarted.Invoke();
}

// --- SDL ---------------------------------------------------------------------------------------

int InputModule::TouchId(long long fingerId, bool create) {
  // Id 0 belongs to the mouse. With fingers on 1 and 2, lifting the first frees 1 for the next
  // finger while the other keeps 2.
  for (auto& [f, id] : _touchIds)
    if (f == fingerId) return id;
  if (!create) return -1;
  // The smallest free id from 1, so ids stay small and stable while fingers come and go.
  int id = 1;
  while (std::any_of(_touchIds.begin(), _touchIds.end(), [&](auto& p) { return p.second == id; })) ++id;
  _touchIds.emplace_back(fingerId, id);
  return id;
}

#ifndef __EMSCRIPTEN__
void InputModule::HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a touch as a mouse event; taking both would press two pointers for one
      // finger. The finger cases skip the reverse, touches made from the mouse.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      if (_mouseHeld) return;
      _mouseHeld = true;
      InjectPointerDown(0, MouseToPixels(e.button.windowID, e.button.x, e.button.y));
      return;
    case SDL_MOUSEMOTION:
      // Hovering without the button is dropped here, before InjectPointerMove would warn about it.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !_mouseHeld) return;
      InjectPointerMove(0, MouseToPixels(e.motion.windowID, e.motion.x, e.motion.y));
      return;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !_mouseHeld) return;
      _mouseHeld = false;
      InjectPointerUp(0, MouseToPixels(e.button.windowID, e.button.x, e.button.y));
      return;
    case SDL_FINGERDOWN: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      int id = TouchId(e.tfinger.fingerId, true);
      InjectPointerDown(id, TouchToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
      return;
    }
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      int id = TouchId(e.tfinger.fingerId, false);
      // A finger still sliding after ReleaseEverything has no id, so TouchId returns -1 and the
      // motion is dropped without a warning.
      if (id > 0 && IsPointerQueuedOrHeld(id)) InjectPointerMove(id, TouchToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
      return;
    }
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      int id = TouchId(e.tfinger.fingerId, false);
      if (id > 0 && IsPointerQueuedOrHeld(id)) InjectPointerUp(id, TouchToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
      // Done last, since the id was needed for the Up; from here a new finger may take it.
      std::erase_if(_touchIds, [&](auto& p) { return p.first == e.tfinger.fingerId; });
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return;
      // A scancode without a Key arrives as Key::Unknown, which InjectKey drops.
      InjectKey(FromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      return;
    default: return;
  }
}
#endif

// --- queries -----------------------------------------------------------------------------------

namespace Input {
bool GetKey(Key k) { return g_input && g_input->GetKey(k); }
bool GetKeyDown(Key k) { return g_input && g_input->GetKeyDown(k); }
bool GetKeyUp(Key k) { return g_input && g_input->GetKeyUp(k); }
// Points into the module's vector, which BeginFrame erases from and grows, so don't keep it across
// frames.
const Pointer* GetPointer(int id) { return g_input ? g_input->FindPointer(id) : nullptr; }
int PointerCount() {
  if (!g_input) return 0;
  int n = 0;
  // Adds 1 for a held pointer and 0 for one released this frame.
  for (auto& p : g_input->Pointers()) n += p.held;
  return n;
}
}  // namespace Input

}  // namespace wc
