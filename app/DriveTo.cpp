// drive-to OBJECT [REACH] [TIMEOUT]
//   Once the level runs, holds the car joystick toward OBJECT (a scene object's name, or its path
//   such as "Mine1/Entrance") every frame, seen from the main camera as a player would steer, until
//   the car is within REACH metres of it on the ground (default 1), and then lifts the finger.
//   It steers straight at the object; when the car stops getting closer (a post, a wall, a corner in
//   the way) it backs out and goes around, to alternate sides, a few times before it gives up and
//   names what is in the way. It fails after TIMEOUT seconds of game time (default 30) from the
//   level's start with how far the car still was. A script routes around buildings with
//   intermediate targets.
//
// The target, the car and the stick are looked up once; a frame costs a few vector sums and one
// pointer move.
#include "app/DriveTo.h"

#include "app/ScenarioCommands.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "game/Player/Hero.h"
#include "game/Services/Input/CustomJoystick.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace wildcat::app {

namespace {

// A finger of its own, clear of real touches and of the other input commands' fingers.
constexpr int kDriveFinger = 92;
// The car is stuck when it has not come kProgress metres closer for kStuckAfter seconds. It then
// backs away for kBackSeconds and drives kAroundSeconds across the line to the target, to the other
// side each time, at most kMaxBackOuts times.
constexpr float kProgress = 0.3f;
constexpr double kStuckAfter = 1.0;
constexpr double kBackSeconds = 0.5;
constexpr double kAroundSeconds = 0.9;
constexpr float kBackAngle = 35;    // degrees off straight back
constexpr float kAroundAngle = 75;  // degrees off straight at the target
constexpr int kMaxBackOuts = 5;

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

wc::Vec2 Rotated(wc::Vec2 v, float degrees) {
  float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

struct Drive {
  std::string command = "drive-to";
  std::string name;
  // Asked first every frame; a value ends the drive with that outcome.
  std::function<std::optional<Outcome>()> stop;
  float reach = 1;
  double timeout = 30;
  double deadline = 0;
  wc::Ref<wc::GameObject> target;
  wc::Ref<Hero> hero;
  wc::Ref<CustomJoystick> stick;
  bool pressed = false;
  wc::Vec2 lastPoint{std::numeric_limits<float>::quiet_NaN()};
  // The nearest the car has come, and when.
  float best = std::numeric_limits<float>::infinity();
  double bestAt = 0;
  enum class Phase { Straight, Back, Around } phase = Phase::Straight;
  double phaseEnds = 0;
  float side = 1;
  int backOuts = 0;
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

std::string Where(wc::Vec3 p) { return fmt::format("({:.1f}, {:.1f})", p.x, p.z); }

// What stands between the car and the target, as a path, or empty when the way looks clear.
std::string Obstacle(const Hero& hero, wc::Vec2 toward) {
  wc::Vec3 from = hero.transform().position() + wc::Vec3(0, 0.5f, 0);
  wc::RaycastHit hit;
  if (!wc::Physics::Raycast(from, wc::Vec3(toward.x, 0, toward.y), 4.0f, &hit)) return {};
  wc::Transform* t = hit.transform();
  if (!t || t->IsChildOf(hero.transform())) return {};
  return t->gameObject().Path();
}

Outcome Steer(const std::shared_ptr<Drive>& d);

Outcome NextFrame(const std::shared_ptr<Drive>& d) {
  return Outcome::Later([d, frame = wc::Engine::Get().time().frameCount]() {
    if (wc::Engine::Get().time().frameCount <= frame) return NextFrame(d);
    return Steer(d);
  });
}

Outcome Steer(const std::shared_ptr<Drive>& d) {
  auto& e = wc::Engine::Get();
  auto* input = wc::InputModule::Current();
  if (!input) return Outcome::Fail(d->command + ": this run has no input module");
  Hero* hero = d->hero.get();
  wc::GameObject* target = d->target.get();
  if (!hero) return Lift(d, Outcome::Fail(d->command + ": the hero car went away on the way"));
  if (!target || !target->activeInHierarchy())
    return Lift(d, Outcome::Fail(fmt::format("{}: {} went away on the way", d->command, Quoted(d->name))));
  if (d->stop)
    if (auto outcome = d->stop()) return Lift(d, std::move(*outcome));
  CustomJoystick* stick = d->stick.get();
  if (!stick || !stick->IsActiveAndEnabled())
    return Lift(d, Outcome::Fail(d->command + ": the car joystick went away on the way"));

  const double now = e.time().time;
  wc::Vec3 heroAt = hero->transform().position();
  wc::Vec3 offset = target->transform().position() - heroAt;
  wc::Vec2 flat{offset.x, offset.z};
  float distance = glm::length(flat);
  if (distance <= d->reach) return Lift(d, Outcome::Done());
  wc::Vec2 toward = flat / distance;
  if (now > d->deadline) {
    std::string in = Obstacle(*hero, toward);
    return Lift(d, Outcome::Fail(fmt::format("{}: did not reach {} in time; the car is still {:.1f} m away at {}{}",
                                             d->command, Quoted(d->name), distance, Where(heroAt),
                                             in.empty() ? "" : fmt::format(", with {} in the way", Quoted(in)))));
  }

  if (distance < d->best - kProgress) {
    d->best = distance;
    d->bestAt = now;
  }
  if (d->phase != Drive::Phase::Straight && now >= d->phaseEnds) {
    if (d->phase == Drive::Phase::Back) {
      d->phase = Drive::Phase::Around;
      d->phaseEnds = now + kAroundSeconds;
    } else {
      d->phase = Drive::Phase::Straight;
      d->best = distance;  // a fresh start from wherever going around has led
      d->bestAt = now;
    }
  }
  if (d->phase == Drive::Phase::Straight && now - d->bestAt > kStuckAfter) {
    if (d->backOuts == kMaxBackOuts) {
      std::string in = Obstacle(*hero, toward);
      return Lift(d, Outcome::Fail(fmt::format(
                         "{}: stuck {:.1f} m short of {} at {}{}; backing out and going around {} times did not help",
                         d->command, distance, Quoted(d->name), Where(heroAt),
                         in.empty() ? "" : fmt::format(" against {}", Quoted(in)), kMaxBackOuts)));
    }
    ++d->backOuts;
    d->side = -d->side;
    d->phase = Drive::Phase::Back;
    d->phaseEnds = now + kBackSeconds;
  }

  wc::Vec2 dir = toward;
  if (d->phase == Drive::Phase::Back) dir = Rotated(-toward, kBackAngle * d->side);
  if (d->phase == Drive::Phase::Around) dir = Rotated(toward, kAroundAngle * d->side);
  wc::Vec2 to = stick->ScreenPointFor(StickFor(dir, wc::Camera::main()));
  if (!d->pressed) {
    if (stick->IsHeld() && stick->ActivePointer() != kDriveFinger)
      return Outcome::Fail(d->command + ": the joystick is already held (by \"stick\"?); release it first");
    input->InjectPointerDown(kDriveFinger, stick->ScreenCenter());
    d->pressed = true;
    d->lastPoint = wc::Vec2(std::numeric_limits<float>::quiet_NaN());
  }
  // A finger that stays put sends nothing.
  if (!(glm::length(to - d->lastPoint) < 0.25f)) {
    input->InjectPointerMove(kDriveFinger, to);
    d->lastPoint = to;
  }
  return NextFrame(d);
}

Outcome BeginAt(const std::shared_ptr<Drive>& d, wc::GameObject* target) {
  auto& e = wc::Engine::Get();
  if (!wc::InputModule::Current()) return Outcome::Fail(d->command + ": this run has no input module");
  Hero* hero = e.FindObjectOfType<Hero>();
  if (!hero) return Outcome::Fail(d->command + ": there is no hero car in the scene");
  if (!target) return Outcome::Fail(fmt::format("{}: no active object named {} in the scene", d->command, Quoted(d->name)));
  auto* stick = e.FindObjectOfType<CustomJoystick>();
  if (!stick) return Outcome::Fail(d->command + ": no active CustomJoystick (the car joystick) in the scene");
  d->hero = wc::Ref<Hero>(hero);
  d->target = wc::Ref<wc::GameObject>(target);
  d->stick = wc::Ref<CustomJoystick>(stick);
  d->deadline = e.time().time + d->timeout;
  d->bestAt = e.time().time;
  return Steer(d);
}

Outcome Begin(const std::shared_ptr<Drive>& d) { return BeginAt(d, FindByNameOrPath(d->name)); }

}  // namespace

Outcome DriveToward(const std::string& command, wc::GameObject& target, float reach, double timeout,
                    std::function<std::optional<Outcome>()> stop) {
  auto d = std::make_shared<Drive>();
  d->command = command;
  d->name = target.Path();
  d->reach = reach;
  d->timeout = timeout;
  d->stop = std::move(stop);
  return BeginAt(d, &target);
}

// Only objects with the path's last name have their paths built.
wc::GameObject* FindByNameOrPath(const std::string& name) {
  auto& e = wc::Engine::Get();
  if (auto* g = e.FindObjectByName(name)) return g;
  auto slash = name.rfind('/');
  if (slash == std::string::npos) return nullptr;
  std::string_view last = std::string_view(name).substr(slash + 1);
  std::vector<wc::GameObject*> all;
  e.CollectObjects(all, false);
  for (auto* g : all)
    if (g->name() == last && !g->IsDestroyed() && g->Path() == name) return g;
  return nullptr;
}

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
                           if (a.size() > 2 && ParseNumber(a[2], v)) d->timeout = v;
                           return WhenLevelRuns("drive-to", [d]() { return Begin(d); });
                         }});
}

}  // namespace wildcat::app
