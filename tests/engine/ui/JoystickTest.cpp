/*
 * Checks how an on-screen stick turns finger and key input into the named axis values that a game
 * reads. Most tests build a StickBench, send pointer or key events through its UiBench, then
 * compare the axes, the handle's position and a log of down and up calls. A log entry is written
 * before the base class handles the call, so it shows what the axes read just before that press or
 * lift took effect. The last test loads the stick from scene data instead and then clones it while
 * a finger holds it.
 */
#include "engine/core/Log.h"
#include "engine/input/Axes.h"
#include "engine/ui/Joystick.h"
#include "tests/engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

using wildcat::test::UiBench;
using wc::Vec2;

// A control that acts before the stick, as the game's wrapper does, and notes what the axes read
// at that moment.
class LoggingJoystick final : public wc::Joystick {
 public:
  // Borrowed, not owned, and null until StickBench sets it; Note writes nothing while it is null.
  std::vector<std::string>* log = nullptr;
  // Notes first and forwards second. The other way round, the entry would show the deflection this
  // press causes instead of the state before it.
  void OnPointerDown(const wc::PointerEventData& e) override {
    Note("down", e);
    wc::Joystick::OnPointerDown(e);
  }
  // The base class zeroes the axes here, so the note has to come first to catch the last
  // deflection.
  void OnPointerUp(const wc::PointerEventData& e) override {
    Note("up", e);
    wc::Joystick::OnPointerUp(e);
  }

 private:
  // Axes are logged as rounded hundredths, so whole strings can be compared despite float error:
  // 0.6 logs as 60 and 0.99999 as 100.
  void Note(const char* what, const wc::PointerEventData& e) {
    if (log)
      log->push_back(std::string(what) + " " + std::to_string(e.pointerId) + " axes " +
                     std::to_string(std::lround(wc::Axes::Get("Horizontal") * 100)) + "," +
                     std::to_string(std::lround(wc::Axes::Get("Vertical") * 100)));
  }
};

// At the reference size: a 600 x 600 touch area whose centre is 300 px above the bottom middle,
// a 300 px background (radius 150) in its middle, a handle in the background's.
constexpr Vec2 kCentre{540, 1920 - 300};
constexpr float kRadius = 150;

struct StickBench {
  // Must stay declared before ui: members are destroyed in reverse order, and the stick writes
  // here through a raw pointer.
  std::vector<std::string> log;  // outlives the engine: a stick held at teardown still lifts
  UiBench ui{1080, 1920};
  LoggingJoystick* stick = nullptr;
  wc::RectTransform* background = nullptr;
  wc::RectTransform* handle = nullptr;

  // Nests the handle in the background and the background in the touch area, so the handle's
  // anchored position is its offset from the background's centre, and {0, 0} means at rest.
  explicit StickBench(wc::JoystickMode mode = wc::JoystickMode::fixed) {
    auto& canvas = ui.MakeCanvas();
    auto& area = ui.MakeImage(canvas.gameObject(), "Joystick", {0.5f, 0}, {0, 300}, {600, 600});
    area.SetColor({1, 1, 1, 0});  // invisible, but it takes presses
    auto& bg = ui.MakeImage(area.gameObject(), "Background", {0.5f, 0.5f}, {0, 0}, {300, 300});
    bg.SetSprite("circle");
    auto& h = ui.MakeImage(bg.gameObject(), "Handle", {0.5f, 0.5f}, {0, 0}, {120, 120});
    h.SetSprite("circle");
    background = bg.GetComponent<wc::RectTransform>();
    handle = h.GetComponent<wc::RectTransform>();
    // The stick goes on the large touch area, not on the background, so a press beside the visible
    // circle reaches it too.
    stick = &area.gameObject().AddComponent<LoggingJoystick>();
    stick->log = &log;
    stick->SetBackground(background);
    stick->SetHandle(handle);
    stick->SetMode(mode);
  }
  // Turns a deflection in radii, y up, into window pixels, y down: {0, 1} gives {540, 1620 - 150}
  // = {540, 1470}.
  static Vec2 At(Vec2 deflection) { return kCentre + Vec2(deflection.x, -deflection.y) * kRadius; }
  static Vec2 Axes() { return {wc::Axes::Get("Horizontal"), wc::Axes::Get("Vertical")}; }
};

// A pull beyond the radius is scaled down as a vector, not clamped per axis: {3, 4} has length 5
// and reads {0.6, 0.8}, where clamping each axis would give {1, 1}.
TEST(Joystick, AxesFollowTheFingerWithADeadZoneAndAFullDeflectionOfOne) {
  struct Case {
    Vec2 finger;  // in radii from the centre, y up
    Vec2 axes;
  };
  // The last two cases put the default dead zone between 0.09 and 0.11. Past it the deflection
  // comes through whole: -0.11 stays -0.11 and is not counted from the dead zone's edge.
  const Case cases[] = {
      {{0.5f, 0}, {0.5f, 0}},     {{0, -0.5f}, {0, -0.5f}},  {{0.3f, 0.4f}, {0.3f, 0.4f}},
      {{2, 0}, {1, 0}},           {{3, 4}, {0.6f, 0.8f}},    {{0.05f, 0.05f}, {0, 0}},  // inside the dead zone
      {{-0.09f, 0}, {0, 0}},      {{-0.11f, 0}, {-0.11f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.finger.x << "," << c.finger.y);
    // A new bench for each case, so no held finger or deflection carries over from the one before.
    StickBench b;
    b.ui.Down(1, kCentre);
    EXPECT_EQ(StickBench::Axes(), Vec2(0, 0));
    b.ui.Move(1, StickBench::At(c.finger));
    Vec2 a = StickBench::Axes();
    EXPECT_NEAR(a.x, c.axes.x, 1e-4f);
    EXPECT_NEAR(a.y, c.axes.y, 1e-4f);
    EXPECT_EQ(b.stick->Direction(), a);
    // The handle sits under the finger, within the background.
    float handleReach = glm::length(b.handle->anchoredPosition()) / kRadius;
    // The dead zone silences the axes but not the handle: for {0.05, 0.05} the axes read zero
    // while the handle still moves 0.071 of a radius.
    EXPECT_NEAR(handleReach, std::min(1.0f, glm::length(c.finger)), 1e-4f);
  }
}

TEST(Joystick, ReleasedReadsExactlyZeroAndTheHandleRecentres) {
  StickBench b;
  b.ui.Down(1, StickBench::At({0.7f, -0.2f}));
  EXPECT_NE(StickBench::Axes(), Vec2(0, 0));
  // The finger lifts away from where it pressed, and the axes must still end at exactly zero, with
  // no tolerance.
  b.ui.Up(1, StickBench::At({0.9f, 0.9f}));
  EXPECT_EQ(wc::Axes::Get("Horizontal"), 0.0f);
  EXPECT_EQ(wc::Axes::Get("Vertical"), 0.0f);
  EXPECT_EQ(b.handle->anchoredPosition(), Vec2(0, 0));
  EXPECT_FALSE(b.stick->IsHeld());
}

TEST(Joystick, DownComesBeforeTheAxesMoveAndUpOncePerTouch) {
  StickBench b;
  b.ui.Down(1, StickBench::At({1, 0}));  // straight to full right
  b.ui.Move(1, StickBench::At({0, 1}));
  b.ui.Up(1, StickBench::At({0, 1}));
  b.ui.Frames(2);
  // The press lands at full right, yet its entry reads 0,0 because the deflection is applied
  // inside the base call. The extra frames above would show a second up if one came late.
  EXPECT_EQ(b.log, (std::vector<std::string>{"down 1 axes 0,0", "up 1 axes 0,100"}));
}

TEST(Joystick, OneFingerDrivesTheStickAtATime) {
  StickBench b;
  b.ui.Down(1, StickBench::At({0.5f, 0}));
  b.ui.Down(2, StickBench::At({-0.5f, 0}));  // a second finger on the stick is ignored
  b.ui.Move(2, StickBench::At({0, -1}));
  EXPECT_NEAR(StickBench::Axes().x, 0.5f, 1e-4f);
  EXPECT_EQ(b.stick->ActivePointer(), 1);
  b.ui.Up(1, StickBench::At({0.5f, 0}));
  EXPECT_EQ(StickBench::Axes(), Vec2(0, 0));
  // Finger 2 is still down, but lifting finger 1 does not hand the stick over to it, so this move
  // must not reach the axes.
  b.ui.Move(2, StickBench::At({1, 0}));
  EXPECT_EQ(StickBench::Axes(), Vec2(0, 0));
  b.ui.Up(2, StickBench::At({1, 0}));
  EXPECT_FALSE(b.stick->IsHeld());
}

TEST(Joystick, FloatingStickJumpsUnderTheFingerAndBack) {
  StickBench b(wc::JoystickMode::floating);
  // This is {740, 1720}, about 224 px from the resting centre: beyond the 150 px radius, but
  // within 300 px of it on both axes.
  Vec2 press = kCentre + Vec2(200, 100);  // inside the touch area, off the background
  b.ui.Down(1, press);
  EXPECT_NEAR(glm::length(b.stick->ScreenCenter() - press), 0, 1e-3f);
  EXPECT_EQ(StickBench::Axes(), Vec2(0, 0));  // a finger under the centre is no deflection
  // Half a radius from the new centre reads 0.5. Measured from the resting centre, the same point
  // would read about 0.94.
  b.ui.Move(1, press + Vec2(kRadius * 0.5f, 0));
  EXPECT_NEAR(StickBench::Axes().x, 0.5f, 1e-4f);
  b.ui.Up(1, press);
  EXPECT_EQ(b.background->anchoredPosition(), Vec2(0, 0));
}

// Keys use the same down and up calls as a finger, under pointer id -1. A change in the held keys
// moves that virtual finger without a new press, and it lifts when the last key is released.
TEST(Joystick, KeysDriveTheSameStickAsAVirtualFinger) {
  StickBench b;
  b.ui.Key(wc::Key::D, true);
  EXPECT_TRUE(b.stick->IsHeld());
  EXPECT_EQ(b.stick->ActivePointer(), wc::kKeyboardPointerId);
  EXPECT_NEAR(StickBench::Axes().x, 1, 1e-4f);
  EXPECT_NEAR(StickBench::Axes().y, 0, 1e-4f);
  b.ui.Key(wc::Key::Up, true);  // arrows and letters mix; diagonals keep a length of one
  EXPECT_NEAR(StickBench::Axes().x, 0.7071f, 1e-3f);
  EXPECT_NEAR(StickBench::Axes().y, 0.7071f, 1e-3f);
  b.ui.Key(wc::Key::D, false);
  EXPECT_NEAR(StickBench::Axes().x, 0, 1e-4f);
  EXPECT_NEAR(StickBench::Axes().y, 1, 1e-4f);
  b.ui.Key(wc::Key::Up, false);
  EXPECT_EQ(StickBench::Axes(), Vec2(0, 0));
  EXPECT_FALSE(b.stick->IsHeld());
  EXPECT_EQ(b.log, (std::vector<std::string>{"down -1 axes 0,0", "up -1 axes 0,100"}));
}

TEST(Joystick, AFingerAlreadyOnTheStickKeepsItFromTheKeys) {
  StickBench b;
  b.ui.Down(1, StickBench::At({-0.5f, 0}));
  b.ui.Key(wc::Key::D, true);
  EXPECT_NEAR(StickBench::Axes().x, -0.5f, 1e-4f);
  b.ui.Up(1, StickBench::At({-0.5f, 0}));
  // No new key event arrives after the lift, so it takes a frame for the stick to notice the held
  // key.
  b.ui.Frames();  // the key still held takes the stick once the finger has gone
  EXPECT_NEAR(StickBench::Axes().x, 1, 1e-4f);
  b.ui.Key(wc::Key::D, false);
  // A count of four also shows that pressing D made no down call while finger 1 held the stick.
  EXPECT_EQ(b.log.size(), 4u);  // finger down/up, keys down/up
}

TEST(Joystick, DisablingItWhileHeldLiftsTheFingerOnce) {
  StickBench b;
  b.ui.Down(1, StickBench::At({0.6f, 0}));
  // Disabling sends the up call itself, while the axes still read 0.6, and then zeroes them. The
  // real lift below finds the stick without a finger and must not log a second up.
  b.stick->SetEnabled(false);
  EXPECT_EQ(StickBench::Axes(), Vec2(0, 0));
  b.stick->SetEnabled(true);
  b.ui.Up(1, StickBench::At({0.6f, 0}));
  EXPECT_EQ(b.log, (std::vector<std::string>{"down 1 axes 0,0", "up 1 axes 60,0"}));
}

TEST(Joystick, ComesFromDataWithItsFields) {
  wildcat::test::TempDir dir;
  // The "#bg" and "#handle" references match the ids of objects nested below the joystick.
  dir.Write("Scenes/Stick.json", R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ],
    "children": [ { "name": "Joystick", "components": [
        { "type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 300], "sizeDelta": [600, 600] },
        { "type": "Image", "color": [1, 1, 1, 0] },
        { "type": "Joystick", "background": "#bg", "handle": "#handle", "deadZone": 0.2, "mode": "floating",
          "horizontalAxis": "SteerX", "verticalAxis": "SteerY" } ],
      "children": [ { "name": "Background", "id": "bg", "components": [ { "type": "RectTransform", "sizeDelta": [300, 300] },
                                                                       { "type": "Image", "sprite": "circle" } ],
                      "children": [ { "name": "Handle", "id": "handle", "components": [ { "type": "RectTransform", "sizeDelta": [120, 120] } ] } ] } ] } ] } ] })");
  // At this size kCentre and the 75 px move below can be used as window pixels.
  wc::Screen::SetSize(1080, 1920);
  {
    wildcat::test::EngineFixture env(dir.Path());
    env.engine().AddModule(std::make_unique<wc::InputModule>());
    env.engine().AddModule(std::make_unique<wc::UiModule>());
    wc::ScopedReportCapture reports;
    ASSERT_TRUE(env.engine().LoadSceneNow("Stick"));
    EXPECT_TRUE(reports.Reports().empty());
    auto* stick = wc::FindObjectOfType<wc::Joystick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->mode(), wc::JoystickMode::floating);
    EXPECT_FLOAT_EQ(stick->deadZone(), 0.2f);
    ASSERT_NE(stick->handle(), nullptr);
    wc::InputModule::Current()->InjectPointerDown(1, kCentre);
    wc::InputModule::Current()->InjectPointerMove(1, kCentre + Vec2(75, 0));
    env.Frames(1);
    EXPECT_NEAR(wc::Axes::Get("SteerX"), 0.5f, 1e-4f);
    EXPECT_EQ(wc::Axes::Get("Horizontal"), 0.0f);

    // A copy made while the stick is held has the settings, its own parts, and no finger.
    auto& copy = wc::Instantiate(stick->gameObject());
    auto* clone = copy.GetComponent<wc::Joystick>();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->mode(), wc::JoystickMode::floating);
    EXPECT_FLOAT_EQ(clone->deadZone(), 0.2f);
    EXPECT_EQ(clone->horizontalAxis(), "SteerX");
    // The clone's handle must be the one found under the copy; a reference copied as it stands
    // would still point into the original.
    EXPECT_EQ(clone->handle(), copy.transform().Find("Background/Handle")->gameObject().GetComponent<wc::RectTransform>());
    EXPECT_FALSE(clone->IsHeld());
    EXPECT_EQ(clone->Direction(), Vec2(0));
    EXPECT_TRUE(stick->IsHeld());
  }
  // Runs after the inner scope has torn the engine down. The screen size is set through a static
  // call, so it would otherwise stay at 1080 x 1920 for whatever runs next.
  wc::Screen::SetSize(540, 960);
}

}  // namespace
