#include "engine/input/Axes.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Services/Input/CustomJoystick.h"
#include "game/Services/Input/InputService.h"
#include "tests/engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using wildcat::CustomJoystick;
using wildcat::test::UiBench;
using wc::Vec2;

// The car stick at the reference size, and a log of the class-level events with the axes that
// the game reads at the moment each is raised.
struct CarStick {
  UiBench ui{1080, 1920};
  CustomJoystick* stick = nullptr;
  std::vector<std::string> log;
  wc::Subscription down, up;
  wildcat::MobileInputService input;

  CarStick() {
    auto& canvas = ui.MakeCanvas();
    auto& area = ui.MakeImage(canvas.gameObject(), "Joystick", {0.5f, 0}, {0, 300}, {600, 600});
    auto& bg = ui.MakeImage(area.gameObject(), "Background", {0.5f, 0.5f}, {0, 0}, {300, 300});
    stick = &area.gameObject().AddComponent<CustomJoystick>();
    stick->SetBackground(bg.GetComponent<wc::RectTransform>());
    down = CustomJoystick::PointerDown().Subscribe([this] { Note("down"); });
    up = CustomJoystick::PointerUp().Subscribe([this] { Note("up"); });
  }
  void Note(const char* what) {
    Vec2 a = input.Axis();
    log.push_back(std::string(what) + " " + std::to_string(std::lround(a.x * 10)) + "," + std::to_string(std::lround(a.y * 10)));
  }
  Vec2 At(Vec2 d) const { return stick->ScreenPointFor(d); }
};

TEST(CustomJoystick, RaisesPointerDownBeforeTheAxesMoveAndPointerUpOncePerTouch) {
  CarStick car;
  car.ui.Down(1, car.At({0.5f, 0}));  // the finger lands off-centre: the axes move in the same event
  EXPECT_NEAR(car.input.Axis().x, 0.5f, 1e-4f);
  EXPECT_NEAR(car.input.Axis().y, 0, 1e-4f);
  car.ui.Move(1, car.At({0, 1}));
  car.ui.Up(1, car.At({0, 1}));
  car.ui.Frames(3);
  EXPECT_EQ(car.input.Axis(), Vec2(0, 0));
  EXPECT_EQ(car.log, (std::vector<std::string>{"down 0,0", "up 0,10"}));
}

TEST(CustomJoystick, TheKeyboardRaisesTheSameEvents) {
  CarStick car;
  car.ui.Key(wc::Key::A, true);
  EXPECT_NEAR(car.input.Axis().x, -1, 1e-4f);
  car.ui.Key(wc::Key::A, false);
  EXPECT_EQ(car.input.Axis(), Vec2(0, 0));
  EXPECT_EQ(car.log, (std::vector<std::string>{"down 0,0", "up -10,0"}));
}

TEST(CustomJoystick, OnlyThePointerThatOwnsTheStickRaisesTheEvents) {
  // Someone else touching the control while the stick is held: the car must keep answering the
  // owner, so neither the other press nor its release may say the stick was let go.
  struct Case {
    const char* name;
    bool keysOwn;  // the keys hold the stick (else finger 1)
    int other;     // the pointer that comes and goes
  };
  const Case cases[] = {{"a second finger", false, 2}, {"the mouse while the keys steer", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CarStick car;
    if (c.keysOwn) car.ui.Key(wc::Key::D, true);
    else car.ui.Down(1, car.At({1, 0}));
    car.ui.Down(c.other, car.At({-0.5f, 0.5f}));
    car.ui.Move(c.other, car.At({0, -1}));
    car.ui.Up(c.other, car.At({0, -1}));
    EXPECT_NEAR(car.input.Axis().x, 1, 1e-4f) << "the owner still steers";
    EXPECT_EQ(car.log, (std::vector<std::string>{"down 0,0"}));
    if (c.keysOwn) car.ui.Key(wc::Key::D, false);
    else car.ui.Up(1, car.At({1, 0}));
    EXPECT_EQ(car.log, (std::vector<std::string>{"down 0,0", "up 10,0"}));
  }
}

TEST(CustomJoystick, IsBuiltFromItsRegisteredName) {
  auto* info = wc::TypeRegistry::Get().FindComponent("CustomJoystick");
  ASSERT_NE(info, nullptr);
  auto c = info->create();
  EXPECT_NE(dynamic_cast<wc::Joystick*>(c.get()), nullptr);
}

}  // namespace
