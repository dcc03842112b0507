// The mining drag area: a direction from where the finger went down, never a magnitude.
#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"
#include "game/UI/HUD/Control/JoystickHandler.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

// Hands pointer events straight to the drag area and reads back the direction it reports. A press
// fixes the origin, a drag gives a unit vector pointing away from it, and the release returns it
// to zero. The fixture counts the change events raised along the way. Events carry finger 1 unless
// told otherwise, so only the two-finger test names its ids.
wc::PointerEventData At(wc::Vec2 windowPixel, int id = 1) {
  wc::PointerEventData e;
  e.pointerId = id;
  e.position = windowPixel;
  return e;
}

class JoystickHandlerTest : public ::testing::Test {
 protected:
  test::EngineFixture fx{test::RealAssets(), false};
  JoystickHandler& area = fx.engine().CreateObject("DragArea").AddComponent<JoystickHandler>();
  int changes = 0;
  wc::Subscription s = area.DirectionChanged.Subscribe([this] { ++changes; });
};

TEST_F(JoystickHandlerTest, TheDirectionPointsFromWhereTheFingerWentDown) {
  // Window pixels grow downwards; the direction is in screen pixels with y up.
  struct Case {
    wc::Vec2 down, now;
    wc::Vec3 expected;
  };
  // In the first case the offset is (3, -4) in window pixels; with y turned up it is (3, 4), of
  // length 5, hence (0.6, 0.8). The last has length 0 and must give zero, not a division by it.
  const Case cases[] = {
      {{100, 100}, {103, 96}, {0.6f, 0.8f, 0}},  // 3 right, 4 up
      {{100, 100}, {100, 400}, {0, -1, 0}},      // straight down, however far
      {{500, 500}, {480, 500}, {-1, 0, 0}},
      {{100, 100}, {100, 100}, {0, 0, 0}},  // no movement: no direction
  };
  for (const Case& c : cases) {
    area.OnPointerDown(At(c.down));
    area.OnDrag(At(c.now));
    wc::Vec3 d = area.InputDirection();
    EXPECT_NEAR(d.x, c.expected.x, 1e-5f) << c.now.x << "," << c.now.y;
    EXPECT_NEAR(d.y, c.expected.y, 1e-5f) << c.now.x << "," << c.now.y;
    EXPECT_EQ(d.z, 0);
    // Released inside the loop, so the next case starts with no finger held and sets its own
    // origin.
    area.OnPointerUp(At(c.now));
    EXPECT_EQ(area.InputDirection(), wc::Vec3(0)) << "released";
  }
}

TEST_F(JoystickHandlerTest, ATapRaisesTwoChangesBothZero) {
  area.OnPointerDown(At({200, 300}));
  EXPECT_EQ(area.InputDirection(), wc::Vec3(0));
  area.OnPointerUp(At({200, 300}));
  EXPECT_EQ(area.InputDirection(), wc::Vec3(0));
  // One for the press and one for the release: the event is raised even though the direction stays
  // the same.
  EXPECT_EQ(changes, 2);
}

TEST_F(JoystickHandlerTest, ASecondFingerNeitherStealsNorReleasesTheFirst) {
  area.OnPointerDown(At({100, 100}, 1));
  area.OnDrag(At({150, 100}, 1));
  area.OnPointerDown(At({400, 400}, 2));
  // This finger moves straight up, so had it taken over, x would be 0 and not 1.
  area.OnDrag(At({400, 300}, 2));
  area.OnPointerUp(At({400, 300}, 2));
  EXPECT_NEAR(area.InputDirection().x, 1, 1e-6f) << "the first finger still steers";
  area.OnPointerUp(At({150, 100}, 1));
  EXPECT_EQ(area.InputDirection(), wc::Vec3(0));
}

TEST_F(JoystickHandlerTest, HidingTheAreaUnderAHeldFingerReleasesIt) {
  area.OnPointerDown(At({100, 100}));
  area.OnDrag(At({100, 50}));
  // No release event follows, so switching the object off must end the hold itself, or the
  // direction would stay at straight up.
  area.gameObject().SetActive(false);
  EXPECT_EQ(area.InputDirection(), wc::Vec3(0));
}

}  // namespace
}  // namespace wildcat
