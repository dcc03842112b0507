// drive-to OBJECT [REACH] [TIMEOUT]
//   Once the level runs, holds the car joystick toward OBJECT (a scene object's name, or its path
//   such as "Mine1/Entrance") every frame, seen from the main camera as a player would steer, until
//   the car is within REACH metres of it on the ground (default 1) and then lifts the finger; fails
//   after TIMEOUT seconds of game time (default 30) from the level's start with how far the car
//   still was. It steers straight at the object: a script routes around buildings with
//   intermediate targets.
#include "app/DriveTo.h"

#include "app/ScenarioCommands.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "game/Player/Hero.h"
#include "game/Services/Input/CustomJoystick.h"

#include <fmt/format.h>

#include <memory>

namespace wildcat::app {

namespace {

// A finger of its own, clear of real touches and of the other input commands' fingers.
constexpr int kDriveFinger = 92;

wc::GameObject* FindByNameOrPath(const std::string& name) {
  auto& e = wc::Engine::Get();
  if (auto* g = e.FindObjectByName(name)) return g;
  std::vector<wc::GameObject*> all;
  e.CollectObjects(all, false);
  for (auto* g : all)
    if (g->Path() == name) return g;
  return nullptr;
}

// The stick deflection that drives the car along `dir` (on the ground) with this camera: the car
// turns the stick's (x, y) through the camera's rotation and flattens it, so solve for (x, y).
wc::Vec2 StickFor(wc::Vec2 dir, const wc::Camera* camera) {
  wc::Vec2 right{1, 0}, up{0, 1};
  if (camera) {
    wc::Vec3 r = camera->transform().right(), u = camera->transform().up();
    right = {r.x, r.z};
    up = {u.x, u.z};
  }
  float det = right.x * up.y - up.x * right.y;
  if (std::abs(det) < 1e-6f) return glm::normalize(dir);
  wc::Vec2 s{(dir.x * up.y - up.x * dir.y) / det, (right.x * dir.y - dir.x * right.y) / det};
  float len = glm::length(s);
  return len > 1e-6f ? s / len : wc::Vec2(0);
}

struct Drive {
  std::string name;
  float reach = 1;
  double deadline = 0;
  bool pressed = false;
};

// `then`, once the frame after `frame` has begun.
Outcome AfterFrame(int64_t frame, Outcome then) {
  return Outcome::Later([frame, then]() {
    if (wc::Engine::Get().time().frameCount <= frame) return AfterFrame(frame, then);
    return then;
  });
}

// Lifts the finger and lets a frame pass, so the stick has let go before the next command runs.
Outcome Lift(const std::shared_ptr<Drive>& d, Outcome then) {
  if (!d->pressed) return then;
  if (auto* input = wc::InputModule::Current()) {
    const wc::Pointer* p = input->FindPointer(kDriveFinger);
    input->InjectPointerUp(kDriveFinger, p ? p->position : wc::Vec2(0));
  }
  d->pressed = false;
  return AfterFrame(wc::Engine::Get().time().frameCount, std::move(then));
}

Outcome Step(const std::shared_ptr<Drive>& d) {
  auto& e = wc::Engine::Get();
  auto* input = wc::InputModule::Current();
  if (!input) return Outcome::Fail("drive-to: this run has no input module");
  Hero* hero = e.FindObjectOfType<Hero>();
  wc::GameObject* target = FindByNameOrPath(d->name);
  if (!hero) return Lift(d, Outcome::Fail("drive-to: there is no hero car in the scene (yet)"));
  if (!target) return Lift(d, Outcome::Fail(fmt::format("drive-to: no active object named {} in the scene", Quoted(d->name))));
  wc::Vec3 offset = target->transform().position() - hero->transform().position();
  wc::Vec2 flat{offset.x, offset.z};
  float distance = glm::length(flat);
  if (distance <= d->reach) return Lift(d, Outcome::Done());
  if (e.time().time > d->deadline)
    return Lift(d, Outcome::Fail(fmt::format("drive-to: did not reach {} in time; the car is still {:.1f} m away at "
                                             "({:.1f}, {:.1f})",
                                             Quoted(d->name), distance, hero->transform().position().x,
                                             hero->transform().position().z)));
  auto* stick = e.FindObjectOfType<CustomJoystick>();
  if (!stick) return Lift(d, Outcome::Fail("drive-to: no active CustomJoystick (the car joystick) in the scene"));
  if (!d->pressed && stick->IsHeld() && stick->ActivePointer() != kDriveFinger)
    return Outcome::Fail("drive-to: the joystick is already held (by \"stick\"?); release it first");
  wc::Vec2 to = stick->ScreenPointFor(StickFor(flat / distance, wc::Camera::main()));
  if (!d->pressed) {
    input->InjectPointerDown(kDriveFinger, stick->ScreenCenter());
    d->pressed = true;
  }
  input->InjectPointerMove(kDriveFinger, to);
  return Outcome::Later([d, frame = e.time().frameCount]() {
    // Steer again once the frame has run.
    if (wc::Engine::Get().time().frameCount <= frame) return Outcome::Later([d]() { return Step(d); });
    return Step(d);
  });
}

}  // namespace

void AddDriveToCommand(CommandTable& table) {
  table.Add("drive-to", {"drive-to OBJECT [REACH] [TIMEOUT]",
                         "steer the car to a scene object (name or path) until within REACH m (default 1)",
                         [](const std::vector<std::string>& a) {
                           if (a.empty() || a.size() > 3) return std::string("needs an object name, then optionally REACH and TIMEOUT");
                           for (size_t i = 1; i < a.size(); ++i) {
                             double v;
                             if (!ParseNumber(a[i], v) || v <= 0) return fmt::format("{} is not a positive number", Quoted(a[i]));
                           }
                           return std::string();
                         },
                         [](const std::vector<std::string>& a) {
                           auto d = std::make_shared<Drive>();
                           d->name = a[0];
                           double v;
                           if (a.size() > 1 && ParseNumber(a[1], v)) d->reach = float(v);
                           double timeout = 30;
                           if (a.size() > 2 && ParseNumber(a[2], v)) timeout = v;
                           return WhenLevelRuns("drive-to", [d, timeout]() {
                             d->deadline = wc::Engine::Get().time().time + timeout;
                             return Step(d);
                           });
                         }});
}

}  // namespace wildcat::app
