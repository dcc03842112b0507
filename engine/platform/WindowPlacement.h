// Where the window opens when it remembers where it was: as it was, if enough of it would lie on
// one of the displays there are now to grab and move it; else centred on the first display at
// the remembered size (a display unplugged since, a resolution made smaller). The size is shrunk
// to fit the display it opens on. No SDL here: the window asks it for the displays.
#pragma once

#include <optional>
#include <vector>

namespace wc {

// In the window system's coordinates (screen points, the window's inside without its frame).
struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct WindowPlace {
  std::optional<int> x, y;  // none: centred on the first display
  int width = 0, height = 0;
  bool positionIgnored = false;  // the remembered position was off every display
};

// How much of a window must lie on a display to count as on it: a strip a player can grab.
inline constexpr int kWindowGrabWidth = 64, kWindowGrabHeight = 32;

// `displays` are the usable areas of the displays, the first one the primary; with none, the
// remembered place is taken as it is.
WindowPlace PlaceWindow(const WindowRect& remembered, const std::vector<WindowRect>& displays);

}  // namespace wc
