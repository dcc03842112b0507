/*
 * Fits a remembered window rectangle to the displays present now: it keeps the position if enough
 * of the window shows on one of them, and limits the size to that display or else to the first.
 */
#include "engine/platform/WindowPlacement.h"

#include <algorithm>

namespace wc {

namespace {
// Width and height of the overlap of two rectangles (0 when apart).
int Overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }
}  // namespace

WindowPlace PlaceWindow(const WindowRect& r, const std::vector<WindowRect>& displays) {
  WindowPlace place{r.x, r.y, r.width, r.height, false};
  if (displays.empty()) return place;
  const WindowRect* on = nullptr;
  for (auto& d : displays) {
    int w = Overlap(r.x, r.x + r.width, d.x, d.x + d.width);
    int h = Overlap(r.y, r.y + r.height, d.y, d.y + d.height);
    // The window's own size caps the required overlap, so one smaller than the grab area must lie
    // wholly on the display.
    if (w >= std::min(kWindowGrabWidth, r.width) && h >= std::min(kWindowGrabHeight, r.height)) {
      on = &d;
      break;
    }
  }
  if (!on) {
    on = &displays.front();
    place.x.reset();
    place.y.reset();
    place.positionIgnored = true;
  }
  // The inner max keeps the upper bound at 1 or more, because std::clamp needs its bounds in
  // order.
  place.width = std::clamp(r.width, 1, std::max(1, on->width));
  place.height = std::clamp(r.height, 1, std::max(1, on->height));
  return place;
}

}  // namespace wc
