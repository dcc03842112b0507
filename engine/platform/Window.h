// The desktop window: SDL2 with an OpenGL 3.3 core context (shaders kept to what OpenGL ES 3.0 can
// run). Portrait 540x960 by default, resizable; F11 toggles fullscreen. Events are pumped once a
// frame; the input module reads them through the listener. Focus changes go to wc::Focus.
// It can open where it was last time (Options::remembered, placed by PlaceWindow) and tells where
// it is now as the window system sees it, fullscreen or not (Placement), for the next time.
// In the browser (WindowWeb.cpp) the window is the page's canvas with a WebGL2 context, sized to
// the canvas's place in the page times the screen's pixel density; the input module listens to
// the page itself, so the listener stays unused there.
#pragma once

#include "engine/platform/WindowPlacement.h"

#include <functional>
#include <optional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace wc {

class Window {
 public:
  struct Options {
    std::string title = "Wildcat";
    int width = 540;
    int height = 960;
    bool hidden = false;
    // Where the window was last time (screen points); off every display, only its size is kept.
    std::optional<WindowRect> remembered;
  };
  explicit Window(const Options& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool Ok() const;
  const std::string& Error() const { return _error; }

  // Handles window events; false once the player closed the window.
  bool PumpEvents();
  void Present();
  // Fills the frame with one colour (before anything is drawn).
  void Clear(float r, float g, float b);
  void SetVSync(bool on);
  void ToggleFullscreen();
  int Width() const;   // drawable size in pixels
  int Height() const;
  bool IsFullscreen() const;
  // The window's place when not fullscreen (the last one before fullscreen while it is).
  WindowRect Placement() const;
  // How the remembered place was used, for a note: empty when as remembered or when there was none.
  const std::string& PlacementNote() const { return _placementNote; }

  // Every SDL event goes here too (input, UI).
  void SetEventListener(std::function<void(const SDL_Event&)> fn) { _listener = std::move(fn); }

  static Window* Current();

 private:
  ::SDL_Window* _window = nullptr;
  void* _gl = nullptr;
  std::string _error;
  std::string _placementNote;
  WindowRect _windowed;  // updated from the window's own events while not fullscreen
  std::function<void(const SDL_Event&)> _listener;
};

}  // namespace wc
