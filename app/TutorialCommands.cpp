#include "app/TutorialCommands.h"

#include "app/DriveTo.h"
#include "app/ScenarioCommands.h"
#include "engine/data/Json.h"
#include "engine/data/StateDump.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiModule.h"
#include "game/Tutorial/TutorialArrows/NavigationArrow.h"
#include "game/Player/Hero.h"
#include "game/Services/Input/CustomJoystick.h"
#include "game/Tutorial/TutorialHandler.h"
#include "game/Tutorial/TutorialPointers.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>

namespace wildcat::app {

namespace {

using Kind = TutorialHandler::Pointer::Kind;

// A finger of its own, clear of real touches and of the other commands' fingers.
constexpr int kFollowFinger = 93;
// Close enough to a world goal: the car stops there, as a player would on reaching the arrow's goal.
constexpr float kReach = 1.0f;
// A pointer that went away may be followed by the next one after a pause (a hand that shows
// after a delay, a goal that appears when goods land): wait this long for it before returning.
constexpr double kSettleSeconds = 6;
// A player taps again when nothing happens, and drags for a while, then lets go and tries again.
constexpr double kTapAgainSeconds = 1.5;
constexpr double kDragSeconds = 1.2;
constexpr float kDragReach = 170;  // reference pixels either side

TutorialHandler* Handler() { return wc::FindObjectOfType<TutorialHandler>(); }

TutorialHandler::Pointer PointerNow() {
  TutorialHandler* handler = Handler();
  return handler ? handler->CurrentPointer() : TutorialHandler::Pointer{};
}

// The way the dragging hand swipes (y up), or zero.
wc::Vec2 DragWay() {
  TutorialHandler* handler = Handler();
  wc::Transform* hand = handler ? handler->DraggingHand() : nullptr;
  auto* placement = hand ? hand->gameObject().GetComponent<HandPlacement>() : nullptr;
  return placement && hand->gameObject().activeInHierarchy() ? placement->Direction() : wc::Vec2(0);
}

std::string PathOf(wc::Transform* t) { return t ? t->gameObject().Path() : std::string(); }

std::string DumpTutorial() {
  TutorialHandler* handler = Handler();
  if (!handler) return "null";
  std::string out = "{\"state\":";
  ITutorialStep* step = handler->StateMachine() ? handler->StateMachine()->ActiveStep() : nullptr;
  if (step)
    wc::AppendJsonString(out, step->Name());
  else
    out += "null";
  out += ",\"step\":";
  out += step && step->StepNumber() != ITutorialStep::NoNumber ? std::to_string(step->StepNumber()) : "null";
  TutorialHandler::Pointer p = handler->CurrentPointer();
  out += ",\"pointer\":";
  wc::AppendJsonString(out, TutorialHandler::KindName(p.kind));
  out += ",\"pointer_target\":";
  if (p.target)
    wc::AppendJsonString(out, PathOf(p.target));
  else
    out += "null";
  return out + "}";
}

struct Follow {
  double timeout = 60;
  double deadline = 0;
  Kind kind = Kind::None;
  wc::Ref<wc::Transform> target;
  bool hadTarget = false;
  std::string name;
  double nextPress = 0;
  double settleUntil = -1;
  bool finished = false;
};

double Now() { return wc::Engine::Get().time().time; }

bool Moved(const Follow& f, const TutorialHandler::Pointer& p) {
  if (p.kind != f.kind) return true;
  if (f.hadTarget) return p.target != f.target.get() || !f.target;
  return p.target != nullptr;
}

Outcome NextFrame(std::function<Outcome()> then) {
  return Outcome::Later([frame = wc::Engine::Get().time().frameCount, then = std::move(then)]() {
    if (wc::Engine::Get().time().frameCount <= frame) return NextFrame(then);
    return then();
  });
}

// The pointer moved on: done once the next one shows, or when none has come within the settling time.
Outcome Settle(const std::shared_ptr<Follow>& f) {
  if (f->settleUntil < 0) f->settleUntil = Now() + kSettleSeconds;
  if (PointerNow().kind != Kind::None || Now() >= f->settleUntil) {
    f->finished = true;
    return Outcome::Done();
  }
  return NextFrame([f] { return Settle(f); });
}

Outcome TimedOut(const Follow& f) {
  const char* what = f.kind == Kind::Arrow ? "the arrow pointing at" : f.kind == Kind::Tap ? "the hand over" : "the dragging hand over";
  return Outcome::Fail(fmt::format("follow-pointer: {} {} did not move on within {:g} s", what, Quoted(f.name), f.timeout));
}

// Window pixels of a UI element's centre and the scale of its canvas, or nothing when it is not on screen.
std::optional<std::pair<wc::Vec2, float>> ScreenPoint(wc::Transform* element) {
  if (!element) return std::nullopt;
  auto geo = wc::ComputeUiGeometry(element->gameObject());
  if (!geo) return std::nullopt;
  return std::make_pair(wc::Apply(geo->toScreen, geo->LocalRect().center()), geo->canvasScale);
}

Outcome Watch(const std::shared_ptr<Follow>& f);

// `first`, then `next` once it is done; a failure (or anything else) ends there.
Outcome Then(Outcome first, std::function<Outcome()> next) {
  if (first.kind == Outcome::Kind::Done) return next();
  if (first.kind != Outcome::Kind::Poll) return first;
  return Outcome::Later([poll = std::move(first.poll), next = std::move(next)]() { return Then(poll(), next); });
}

// --- the arrow: drive to its goal and stay there --------------------------------------------------

// Whether a finger put on the car joystick now would reach it (a screen fade takes every press).
bool JoystickFree() {
  auto* stick = wc::FindObjectOfType<CustomJoystick>();
  auto* ui = wc::UiModule::Current();
  if (!stick || !ui) return stick != nullptr;
  wc::GameObject* hit = ui->Raycast(stick->ScreenCenter());
  return hit && (hit == &stick->gameObject() || hit->transform().IsChildOf(stick->transform()));
}

Outcome DriveToGoal(const std::shared_ptr<Follow>& f) {
  if (!JoystickFree()) {
    // A player waits for the screen to clear before steering.
    if (Moved(*f, PointerNow())) return Settle(f);
    if (Now() > f->deadline) return TimedOut(*f);
    return NextFrame([f] { return DriveToGoal(f); });
  }
  wc::Transform* goal = f->target.get();
  // A frozen arrow points at nothing: drive over its view, the way it points.
  if (!goal)
    if (auto* handler = Handler(); handler && handler->Arrow()) goal = handler->Arrow()->View();
  if (!goal) return Watch(f);
  double left = f->deadline - Now();
  if (left <= 0) return TimedOut(*f);
  // The drive's own time limit is a backstop: the pointer's deadline is told the same way for
  // every kind of pointer.
  Outcome drive = DriveToward("follow-pointer", goal->gameObject(), kReach, left + 1, [f]() -> std::optional<Outcome> {
    if (Moved(*f, PointerNow())) return Settle(f);
    if (Now() > f->deadline) return TimedOut(*f);
    return std::nullopt;
  });
  return Then(std::move(drive), [f] { return f->finished ? Outcome::Done() : Watch(f); });
}

// --- the hands ------------------------------------------------------------------------------------

Outcome Press(const std::shared_ptr<Follow>& f) {
  auto* input = wc::InputModule::Current();
  if (!input) return Outcome::Fail("follow-pointer: this run has no input module");
  auto at = ScreenPoint(f->target.get());
  if (!at) return Watch(f);  // not on screen yet: a player waits for it
  f->nextPress = Now() + (f->kind == Kind::Tap ? kTapAgainSeconds : kDragSeconds + 0.3);
  wc::Vec2 centre = at->first;
  input->InjectPointerDown(kFollowFinger, centre);
  if (f->kind == Kind::Tap)
    return NextFrame([f, centre] {
      if (auto* in = wc::InputModule::Current()) in->InjectPointerUp(kFollowFinger, centre);
      return Watch(f);
    });
  float reach = kDragReach * at->second;
  if (DragWay() != wc::Vec2(0)) {
    // A hand that swipes one way: hold the finger out that way, following the way as it turns,
    // for as long as the hand shows it.
    auto steer = std::make_shared<std::function<Outcome()>>();
    *steer = [f, centre, reach, steer]() -> Outcome {
      auto* in = wc::InputModule::Current();
      if (!in) return Outcome::Fail("follow-pointer: this run has no input module");
      wc::Vec2 way = DragWay();
      if (way == wc::Vec2(0) || Moved(*f, PointerNow()) || Now() > f->deadline) {
        const wc::Pointer* p = in->FindPointer(kFollowFinger);
        in->InjectPointerUp(kFollowFinger, p ? p->position : centre);
        auto self = std::move(*steer);  // breaks the cycle the closure keeps with itself
        return NextFrame([f] { return Watch(f); });
      }
      // The screen is y down; the way is y up.
      in->InjectPointerMove(kFollowFinger, centre + wc::Vec2(way.x, -way.y) * reach);
      return NextFrame(*steer);
    };
    return NextFrame(*steer);
  }
  // A drag swings the finger from side to side, as the dragging hand does, then lets go.
  double start = Now();
  auto step = std::make_shared<std::function<Outcome()>>();
  *step = [f, centre, reach, start, step]() -> Outcome {
    auto* in = wc::InputModule::Current();
    if (!in) return Outcome::Fail("follow-pointer: this run has no input module");
    double t = Now() - start;
    wc::Vec2 p = centre + wc::Vec2(reach * float(std::sin(t / kDragSeconds * 6.2831853)), 0);
    if (t >= kDragSeconds || Moved(*f, PointerNow())) {
      in->InjectPointerUp(kFollowFinger, p);
      auto self = std::move(*step);  // breaks the cycle the closure keeps with itself
      return NextFrame([f] { return Watch(f); });
    }
    in->InjectPointerMove(kFollowFinger, p);
    return NextFrame(*step);
  };
  return NextFrame(*step);
}

// --- one frame of watching ------------------------------------------------------------------------

Outcome Watch(const std::shared_ptr<Follow>& f) {
  TutorialHandler::Pointer p = PointerNow();
  if (Moved(*f, p)) return Settle(f);
  if (Now() > f->deadline) return TimedOut(*f);
  if (f->kind == Kind::Arrow) {
    wc::Transform* goal = f->target.get();
    if (!goal && Handler() && Handler()->Arrow()) goal = Handler()->Arrow()->View();
    if (auto* hero = wc::FindObjectOfType<Hero>(); goal && hero) {
      wc::Vec3 d = goal->position() - hero->transform().position();
      if (std::hypot(d.x, d.z) > kReach * 2) return DriveToGoal(f);
    }
    return NextFrame([f] { return Watch(f); });
  }
  if (Now() >= f->nextPress) return Press(f);
  return NextFrame([f] { return Watch(f); });
}

Outcome Begin(double timeout) {
  TutorialHandler::Pointer p = PointerNow();
  if (p.kind == Kind::None) return Outcome::Done();
  auto f = std::make_shared<Follow>();
  f->timeout = timeout;
  f->deadline = Now() + timeout;
  f->kind = p.kind;
  f->target = p.target;
  f->hadTarget = p.target != nullptr;
  if (p.target)
    f->name = PathOf(p.target);
  else if (auto* handler = Handler(); handler && handler->Arrow())
    f->name = handler->Arrow()->gameObject().Path() + " (pointing at nothing)";
  if (f->kind == Kind::Arrow) return DriveToGoal(f);
  return Watch(f);
}

}  // namespace

void AddTutorialCommands(CommandTable& table) {
  wc::StateDump::Register("tutorial", [] { return DumpTutorial(); });
  table.Add("follow-pointer",
            {"follow-pointer [TIMEOUT]",
             "do what the tutorial's pointer shows (drive, tap, drag) until it moves on; at once when none shows",
             [](const std::vector<std::string>& a) {
               if (a.size() > 1) return std::string("takes at most one number, TIMEOUT");
               double v;
               if (a.size() == 1 && (!ParseNumber(a[0], v) || v <= 0))
                 return fmt::format("{} is not a positive number of seconds", Quoted(a[0]));
               return std::string();
             },
             [](const std::vector<std::string>& a) {
               double timeout = 60;
               if (a.size() == 1) ParseNumber(a[0], timeout);
               return WhenLevelRuns("follow-pointer", [timeout] { return Begin(timeout); });
             }});
}

}  // namespace wildcat::app
