/*
 * Drives the input module with injected pointer and key changes and checks what game code reads
 * back through the static queries. Injections wait in a queue, so each test injects, runs a frame,
 * and only then looks at the pointers, keys and event list. The event list keeps each change in
 * order, while a pointer sums up its whole frame. Later tests cover input that does not pair up,
 * forced release, loss of focus, key names and queries with no module added.
 */
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Focus.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using wc::PointerPhase;
using wc::Vec2;

struct Bench {
  wildcat::test::EngineFixture env;
  // Must stay below env: members are initialised in declaration order, and this initialiser
  // already uses the engine. The engine is handed the module, and the bench keeps just a
  // reference.
  wc::InputModule& input = env.engine().AddModule(std::make_unique<wc::InputModule>());
  void Frame() { env.Frames(1); }
};

TEST(InputModule, InjectedPressesBecomePointersForTheFrameTheyArriveIn) {
  Bench b;
  b.input.InjectPointerDown(4, {10, 20});
  EXPECT_EQ(wc::Input::GetPointer(4), nullptr);  // queued until the frame begins
  b.Frame();
  const wc::Pointer* p = wc::Input::GetPointer(4);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->held);
  EXPECT_TRUE(p->pressedThisFrame);
  EXPECT_EQ(p->pressPosition, Vec2(10, 20));
  EXPECT_EQ(wc::Input::PointerCount(), 1);

  b.input.InjectPointerMove(4, {15, 20});
  b.input.InjectPointerMove(4, {18, 25});
  b.Frame();
  // Looked up again after the frame rather than relying on the earlier pointer. The two moves add
  // up to one delta, (18, 25) - (10, 20) = (8, 5), yet stay two separate events.
  p = wc::Input::GetPointer(4);
  EXPECT_FALSE(p->pressedThisFrame);
  EXPECT_EQ(p->delta, Vec2(8, 5));
  EXPECT_EQ(b.input.FrameEvents().size(), 2u);

  b.input.InjectPointerUp(4, {18, 25});
  b.Frame();
  // A released pointer can still be found for the frame of its release, so game code can see where
  // it ended, but it no longer counts. One frame later the lookup gives null.
  p = wc::Input::GetPointer(4);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->held);
  EXPECT_TRUE(p->releasedThisFrame);
  EXPECT_EQ(wc::Input::PointerCount(), 0);
  b.Frame();
  EXPECT_EQ(wc::Input::GetPointer(4), nullptr);
}

TEST(InputModule, PressAndReleaseInOneFrameArriveInOrder) {
  Bench b;
  b.input.InjectPointerDown(1, {5, 5});
  b.input.InjectPointerUp(1, {6, 5});
  b.Frame();
  const auto& ev = b.input.FrameEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].phase, PointerPhase::Down);
  EXPECT_EQ(ev[1].phase, PointerPhase::Up);
  const wc::Pointer* p = wc::Input::GetPointer(1);
  EXPECT_TRUE(p->pressedThisFrame && p->releasedThisFrame && !p->held);
}

TEST(InputModule, ASecondDownEndsThePressBeforeIt) {
  Bench b;
  b.input.InjectPointerDown(2, {1, 1});
  b.Frame();
  b.input.InjectPointerDown(2, {9, 9});
  b.Frame();
  const auto& ev = b.input.FrameEvents();
  // One injected down yields two events: an Up at the old position (1, 1), then the new Down, so
  // presses and releases stay paired.
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].phase, PointerPhase::Up);
  EXPECT_EQ(ev[0].position, Vec2(1, 1));
  EXPECT_EQ(ev[1].phase, PointerPhase::Down);
  EXPECT_TRUE(wc::Input::GetPointer(2)->held);
}

TEST(InputModule, MovesAndReleasesOfAPointerThatIsNotDownAreIgnored) {
  Bench b;
  // Must exist before the frame runs, since the queued input is judged there.
  wc::ScopedReportCapture reports;
  b.input.InjectPointerMove(7, {1, 1});
  b.input.InjectPointerUp(7, {1, 1});
  b.Frame();
  EXPECT_TRUE(reports.Has("input.pointer_not_down"));
  EXPECT_TRUE(b.input.FrameEvents().empty());
  EXPECT_EQ(wc::Input::GetPointer(7), nullptr);
}

TEST(InputModule, KeysAreDownForAFrameHeldAndThenUp) {
  Bench b;
  b.input.InjectKey(wc::Key::W, true);
  b.input.InjectKey(wc::Key::W, true);  // a repeat changes nothing
  b.Frame();
  EXPECT_TRUE(wc::Input::GetKeyDown(wc::Key::W));
  EXPECT_TRUE(wc::Input::GetKey(wc::Key::W));
  b.Frame();
  EXPECT_FALSE(wc::Input::GetKeyDown(wc::Key::W));
  EXPECT_TRUE(wc::Input::GetKey(wc::Key::W));
  b.input.InjectKey(wc::Key::W, false);
  b.Frame();
  EXPECT_TRUE(wc::Input::GetKeyUp(wc::Key::W));
  EXPECT_FALSE(wc::Input::GetKey(wc::Key::W));
  EXPECT_FALSE(wc::Input::GetKey(wc::Key::Unknown));
}

TEST(InputModule, ReleasingEverythingLetsGoOfFingersAndKeys) {
  Bench b;
  b.input.InjectPointerDown(1, {3, 4});
  b.input.InjectPointerDown(2, {5, 6});
  b.input.InjectKey(wc::Key::Left, true);
  b.Frame();
  b.input.ReleaseEverything();
  b.Frame();
  EXPECT_EQ(wc::Input::PointerCount(), 0);
  EXPECT_EQ(wc::Input::GetPointer(1)->position, Vec2(3, 4));  // released where it was
  EXPECT_TRUE(wc::Input::GetKeyUp(wc::Key::Left));
}

// The window reports focus through the platform layer, as a headless run does; either way a
// finger or key held when the focus went is let go (its release would go to the other window).
TEST(InputModule, LosingTheFocusLetsGoOfFingersAndKeys) {
  Bench b;
  b.input.InjectPointerDown(1, {3, 4});
  b.input.InjectKey(wc::Key::W, true);
  b.Frame();
  wc::Focus::Set(false);
  b.Frame();
  EXPECT_EQ(wc::Input::PointerCount(), 0);
  EXPECT_TRUE(wc::Input::GetKeyUp(wc::Key::W));
  wc::Focus::Set(true);  // coming back presses nothing
  // No release of W was ever injected, so the key reads as up here only because losing the focus
  // cleared it.
  b.Frame();
  EXPECT_EQ(wc::Input::PointerCount(), 0);
  EXPECT_FALSE(wc::Input::GetKey(wc::Key::W));
  wc::Focus::Reset();
}

TEST(InputModule, KeyNamesRoundTrip) {
  // Starts at 1, so the key with value 0 is not part of the round trip.
  for (int k = 1; k < int(wc::Key::Count); ++k) EXPECT_EQ(wc::KeyFromName(wc::KeyName(wc::Key(k))), wc::Key(k));
  EXPECT_EQ(wc::KeyFromName("NoSuchKey"), wc::Key::Unknown);
}

TEST(InputModule, QueriesWithoutAModuleReadNothing) {
  wildcat::test::EngineFixture env;
  EXPECT_FALSE(wc::Input::GetKey(wc::Key::A));
  EXPECT_EQ(wc::Input::GetPointer(0), nullptr);
  EXPECT_EQ(wc::Input::PointerCount(), 0);
}

}  // namespace
