/*
 * Owns the SDL window and its OpenGL context. The constructor starts SDL's video part, chooses a
 * place, then creates the window and the context; a failure at any step leaves the reason in
 * _error and Ok() false. Check Ok() before using the other methods, because they pass _window on
 * without testing it. PumpEvents drains the event queue and, outside fullscreen, keeps _windowed
 * up to date, which is what Placement returns while fullscreen is on.
 */
#include "engine/platform/Window.h"

#include "engine/platform/Focus.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <vector>

namespace wc {

namespace {
Window* g_window = nullptr;
}

Window* Window::Current() { return g_window; }
bool Window::Ok() const { return _window != nullptr; }

Window::Window(const Options& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    _error = std::string("cannot start the video system: ") + SDL_GetError();
    return;
  }
  // SDL applies these attributes when the window and context are created, so they must be set
  // before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = o.width, height = o.height;
  if (o.remembered) {
    std::vector<WindowRect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect r;
      if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
    }
    WindowPlace place = PlaceWindow(*o.remembered, displays);
    // Both coordinates are empty when the old place is off every display; x and y then stay
    // centered, while the size is still taken over.
    if (place.x && place.y) x = *place.x, y = *place.y;
    width = place.width;
    height = place.height;
    const WindowRect& r = *o.remembered;
    if (place.positionIgnored)
      _placementNote = "the window's remembered place (" + std::to_string(r.x) + ", " + std::to_string(r.y) +
                       ") is off every display now; it opens in the middle of the first one";
    else if (width != r.width || height != r.height)
      _placementNote = "the window's remembered size " + std::to_string(r.width) + "x" + std::to_string(r.height) +
                       " is larger than the display; it opens at " + std::to_string(width) + "x" + std::to_string(height);
  }
  _window = SDL_CreateWindow(o.title.c_str(), x, y, width, height, flags);
  if (!_window) {
    _error = std::string("cannot open a window: ") + SDL_GetError();
    return;
  }
  _gl = SDL_GL_CreateContext(_window);
  if (!_gl) {
    _error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    // Clearing the pointer makes Ok() report the failure and stops the destructor from destroying
    // the window a second time.
    SDL_DestroyWindow(_window);
    _window = nullptr;
    return;
  }
  SDL_GL_MakeCurrent(_window, _gl);
  SetVSync(true);
  // Gives _windowed a real value at once, so Placement is right even if fullscreen starts before
  // any move or resize event.
  SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
  SDL_GetWindowSize(_window, &_windowed.width, &_windowed.height);
  // Set last, so Current() does not hand out a window that failed to open.
  g_window = this;
}

Window::~Window() {
  // Only the registered window clears the pointer; destroying an earlier one leaves a newer one
  // current.
  if (g_window == this) g_window = nullptr;
  if (_gl) SDL_GL_DeleteContext(_gl);
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// A quit request does not end the loop: the events still queued are handled and passed to the
// listener before false is returned.
bool Window::PumpEvents() {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    // Key repeats are skipped, so holding F11 toggles once.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Focus::Set(false);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Focus::Set(true);
    // Skipped in fullscreen, where the position and size would be the display's and would
    // overwrite the place to return to.
    if (e.type == SDL_WINDOWEVENT && !IsFullscreen() &&
        (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
      SDL_GetWindowSize(_window, &_windowed.width, &_windowed.height);
    }
    if (_listener) _listener(e);
  }
  return open;
}

void Window::Present() { SDL_GL_SwapWindow(_window); }
void Window::Clear(float r, float g, float b) {
  // The viewport is in drawable pixels, which can outnumber the window's own units on a
  // high-density display, so Width() and Height() ask for the drawable size.
  glViewport(0, 0, Width(), Height());
  glClearColor(r, g, b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
void Window::SetVSync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

bool Window::IsFullscreen() const {
  return (SDL_GetWindowFlags(_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

WindowRect Window::Placement() const {
  if (IsFullscreen()) return _windowed;
  WindowRect r;
  SDL_GetWindowPosition(_window, &r.x, &r.y);
  SDL_GetWindowSize(_window, &r.width, &r.height);
  return r;
}

void Window::ToggleFullscreen() {
  Uint32 f = SDL_GetWindowFlags(_window);
  // SDL's desktop fullscreen mask includes the plain fullscreen bit, so either kind of fullscreen
  // is switched off here.
  SDL_SetWindowFullscreen(_window, (f & SDL_WINDOW_FULLSCREEN_DESKTOP) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

int Window::Width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return w;
}
int Window::Height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return h;
}

}  // namespace wc
