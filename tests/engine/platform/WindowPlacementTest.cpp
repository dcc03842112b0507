// Where a window that remembers its place opens, among the displays there are now.
#include "engine/platform/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

using wc::PlaceWindow;
using wc::WindowRect;

TEST(WindowPlacement, ARememberedPlaceOffEveryDisplayIsIgnoredAndTheSizeFitsTheDisplay) {
  const std::vector<WindowRect> one = {{0, 0, 1920, 1080}};
  const std::vector<WindowRect> two = {{0, 0, 1920, 1080}, {1920, -200, 1080, 1920}};  // a portrait one on the right
  struct Case {
    const char* what;
    WindowRect remembered;
    const std::vector<WindowRect>* displays;
    bool centred;
    int width, height;
  };
  const Case cases[] = {
      {"on the display", {100, 50, 540, 960}, &one, false, 540, 960},
      {"hanging off the right, its left part still there to grab", {1800, 50, 540, 960}, &one, false, 540, 960},
      {"only 10 pixels still on the display", {1910, 50, 540, 960}, &one, true, 540, 960},
      {"above the top, out of reach", {100, -1000, 540, 960}, &one, true, 540, 960},
      {"on the second display, which is still there", {2000, 300, 540, 960}, &two, false, 540, 960},
      {"on a second display that is gone", {2000, 300, 540, 960}, &one, true, 540, 960},
      {"taller than the display it opens on", {100, 0, 540, 1900}, &one, false, 540, 1080},
      {"taller than the first display, placed on the second", {2000, 0, 540, 1900}, &two, false, 540, 1900},
      {"far away and too big", {-9000, -9000, 4000, 3000}, &one, true, 1920, 1080},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = PlaceWindow(c.remembered, *c.displays);
    EXPECT_EQ(p.positionIgnored, c.centred);
    EXPECT_EQ(!p.x.has_value(), c.centred);
    if (!c.centred) {
      EXPECT_EQ(*p.x, c.remembered.x);
      EXPECT_EQ(*p.y, c.remembered.y);
    }
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
  }
  // Without any display known the place is taken as it is.
  EXPECT_EQ(*PlaceWindow({5000, 5000, 540, 960}, {}).x, 5000);
}

}  // namespace
