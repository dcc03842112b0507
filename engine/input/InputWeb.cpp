// The page's pointers and keys, for the browser build (the SDL listener's counterpart in
// InputModule.cpp). The page's pointer events cover the mouse, fingers and pens alike: the
// mouse's left button is pointer 0 as on the desktop, each finger (or pen) gets the smallest free
// id from 1 for as long as it touches. The canvas captures a pointer that pressed on it, so a
// drag that leaves the canvas still ends. Keys go by physical position (KeyboardEvent.code), so
// WASD stays WASD on any layout. Losing focus, or the tab going hidden, lets go of everything, as
// a window losing focus does on the desktop.
//
// The listeners are installed once, on the first AttachWindow, and always feed the running input
// module (InputModule::Current()), so none of them outlives the module it talks to.
#include "engine/input/Input.h"
#include "engine/platform/Window.h"

#include <emscripten.h>

#include <algorithm>

namespace wc {

struct WebInputEvents {
  enum Phase { Down = 0, Move = 1, Up = 2 };

  static void Pointer(InputModule& m, int phase, long long pointerId, bool mouse, Vec2 at) {
    if (mouse) {
      if (phase == Down) {
        if (m._mouseHeld) return;
        m._mouseHeld = true;
        m.InjectPointerDown(0, at);
      } else if (m._mouseHeld) {
        if (phase == Move) {
          m.InjectPointerMove(0, at);
        } else {
          m._mouseHeld = false;
          m.InjectPointerUp(0, at);
        }
      }
      return;
    }
    int id = m.TouchId(pointerId, phase == Down);
    if (phase == Down) {
      m.InjectPointerDown(id, at);
      return;
    }
    if (id > 0 && m.IsPointerQueuedOrHeld(id)) {
      if (phase == Move)
        m.InjectPointerMove(id, at);
      else
        m.InjectPointerUp(id, at);
    }
    if (phase == Up) std::erase_if(m._touchIds, [&](auto& p) { return p.first == pointerId; });
  }
};

}  // namespace wc

extern "C" {

EMSCRIPTEN_KEEPALIVE void wildcat_web_pointer(int phase, double pointerId, int mouse, float x, float y) {
  if (auto* m = wc::InputModule::Current())
    wc::WebInputEvents::Pointer(*m, phase, static_cast<long long>(pointerId), mouse != 0, {x, y});
}

EMSCRIPTEN_KEEPALIVE void wildcat_web_key(const char* name, int down) {
  auto* m = wc::InputModule::Current();
  wc::Key k = wc::KeyFromName(name ? name : "");
  if (m && k != wc::Key::Unknown) m->InjectKey(k, down != 0);
}

EMSCRIPTEN_KEEPALIVE void wildcat_web_release_everything() {
  if (auto* m = wc::InputModule::Current()) m->ReleaseEverything();
}

}  // extern "C"

// clang-format off
EM_JS(void, wildcat_web_listen, (), {
  if (Module.wildcatInputListening) return;
  Module.wildcatInputListening = true;
  var canvas = document.getElementById('canvas');
  // Page pixels to the drawing buffer's pixels, origin top left, as the UI expects.
  function at(e) {
    var r = canvas.getBoundingClientRect();
    var sx = r.width > 0 ? canvas.width / r.width : 1;
    var sy = r.height > 0 ? canvas.height / r.height : 1;
    return [(e.clientX - r.left) * sx, (e.clientY - r.top) * sy];
  }
  function pointer(phase, e) {
    var mouse = e.pointerType === 'mouse';
    // Only the left button is a finger; another button's press or release is no touch.
    if (mouse && phase !== 1 && e.button !== 0) return;
    var p = at(e);
    _wildcat_web_pointer(phase, e.pointerId, mouse ? 1 : 0, p[0], p[1]);
  }
  canvas.addEventListener('pointerdown', function(e) {
    if (canvas.setPointerCapture) { try { canvas.setPointerCapture(e.pointerId); } catch (err) {} }
    if (canvas.focus) canvas.focus();
    e.preventDefault();
    pointer(0, e);
  });
  canvas.addEventListener('pointermove', function(e) { pointer(1, e); });
  canvas.addEventListener('pointerup', function(e) { pointer(2, e); });
  canvas.addEventListener('pointercancel', function(e) { pointer(2, e); });
  canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });

  var names = {
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right', Space: 'Space',
    Enter: 'Enter', NumpadEnter: 'Enter', Escape: 'Escape', Tab: 'Tab', Backspace: 'Backspace',
    ShiftLeft: 'LeftShift', ShiftRight: 'RightShift', ControlLeft: 'LeftCtrl', ControlRight: 'RightCtrl',
    AltLeft: 'LeftAlt', AltRight: 'RightAlt'
  };
  function keyName(code) {
    if (/^Key[A-Z]$/.test(code)) return code.substring(3);
    if (/^Digit[0-9]$/.test(code)) return code.substring(5);
    if (/^F([1-9]|1[0-2])$/.test(code)) return code;
    return names[code] || null;
  }
  // Keys that would scroll the page or move the focus while the game steers with them.
  var kept = { Up: 1, Down: 1, Left: 1, Right: 1, Space: 1 };
  function key(e, down) {
    var name = keyName(e.code);
    if (!name) return;
    if (kept[name]) e.preventDefault();
    if (e.repeat) return;
    ccall('wildcat_web_key', null, ['string', 'number'], [name, down ? 1 : 0]);
  }
  window.addEventListener('keydown', function(e) { key(e, true); });
  window.addEventListener('keyup', function(e) { key(e, false); });
  // A key or button let go of elsewhere never arrives here.
  window.addEventListener('blur', function() { _wildcat_web_release_everything(); });
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) _wildcat_web_release_everything();
  });
});
// clang-format on

namespace wc {

void InputModule::AttachWindow(Window& window) {
  _window = &window;
  wildcat_web_listen();
}

}  // namespace wc
