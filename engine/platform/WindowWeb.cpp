// The browser's window: the page's <canvas id="canvas"> with a WebGL2 context (OpenGL ES 3.0, the
// level the renderer's shaders are written to). Its drawing buffer follows the canvas's size in
// the page times the screen's pixel density, checked once a frame, so a phone turned or a desktop
// window resized gets sharp pixels at the new size. The page presents each frame by itself when
// the frame's callback returns; there is nothing to close.
#include "engine/platform/Window.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wc {

namespace {
Window* g_window = nullptr;
constexpr const char* kCanvas = "#canvas";

// The drawing-buffer size the canvas's place in the page calls for.
void WantedSize(int* w, int* h) {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  double dpr = emscripten_get_device_pixel_ratio();
  if (!(dpr > 0)) dpr = 1;
  *w = std::max(1, int(std::lround(cssW * dpr)));
  *h = std::max(1, int(std::lround(cssH * dpr)));
}

void FitCanvas() {
  int w = 0, h = 0, cw = 0, ch = 0;
  WantedSize(&w, &h);
  emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
  if (w != cw || h != ch) emscripten_set_canvas_element_size(kCanvas, w, h);
}
}  // namespace

Window* Window::Current() { return g_window; }
bool Window::Ok() const { return _gl != nullptr; }

Window::Window(const Options&) {
  FitCanvas();
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.minorVersion = 0;
  a.alpha = false;  // the page behind never shows through the game
  a.depth = true;
  a.stencil = false;
  // Single-sampled, as the desktop's window: the renderer copies a camera's kept image out of the
  // window with glBlitFramebuffer, which WebGL refuses from a multisampled buffer of another format.
  a.antialias = false;
  a.premultipliedAlpha = true;
  a.preserveDrawingBuffer = false;
  a.enableExtensionsByDefault = true;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &a);
  if (ctx <= 0) {
    _error = "cannot create a WebGL2 context on the page's canvas (the browser has WebGL2 switched off, or no GPU "
             "driver it trusts)";
    return;
  }
  emscripten_webgl_make_context_current(ctx);
  // The handle is a small integer; _gl only has to be non-null while the context lives.
  _gl = reinterpret_cast<void*>(static_cast<intptr_t>(ctx));
  g_window = this;
}

Window::~Window() {
  if (g_window == this) g_window = nullptr;
  if (_gl) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(_gl)));
}

bool Window::PumpEvents() {
  // The page delivers its events to their listeners between frames; here only the size follows.
  FitCanvas();
  return true;
}

void Window::Present() {}

void Window::Clear(float r, float g, float b) {
  glViewport(0, 0, Width(), Height());
  glClearColor(r, g, b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The browser paces frames to the display (requestAnimationFrame) whatever is asked.
void Window::SetVSync(bool) {}

void Window::ToggleFullscreen() {
  EmscriptenFullscreenChangeEvent state;
  if (emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.isFullscreen)
    emscripten_exit_fullscreen();
  else
    emscripten_request_fullscreen(kCanvas, true);
}

int Window::Width() const {
  int w = 0, h = 0;
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  return w;
}
int Window::Height() const {
  int w = 0, h = 0;
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  return h;
}

bool Window::IsFullscreen() const {
  EmscriptenFullscreenChangeEvent state;
  return emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.isFullscreen;
}

// The page places the canvas; what is kept for the next start is only its size, so a desktop
// window opened from the same store would not be moved somewhere it never was.
WindowRect Window::Placement() const { return {0, 0, Width(), Height()}; }

}  // namespace wc
