#include "app/ScenarioCommands.h"

#include "app/GoodsCommands.h"
#include "app/Runner.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiModule.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "engine/scene/Tweens.h"
#include "game/Infrastructure/GameBootstrapper.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/Services/Input/CustomJoystick.h"

#include <fmt/format.h>

#include <memory>

namespace wildcat::app {

namespace {

// Input commands press with fingers of their own, clear of the ids real touches get, and go
// through the input module's queue like any finger:
//   stick X Y                      hold the car joystick deflected by (X, Y), each in -1..1 (y up),
//                                  until `release`; a second `stick` moves the same finger
//   release                        lift the stick's finger; the next command runs once it is up
//   tap OBJECT                     press at a UI object's centre (by name or path), lift it the
//                                  next frame
//   drag OBJECT DX DY SECONDS      press at its centre, move by (DX, DY) reference pixels (y up)
//                                  over SECONDS (the script clock), lift it the frame after
constexpr int kStickFinger = 90;
constexpr int kTapFinger = 91;

bool g_stickHeld = false;

using Args = std::vector<std::string>;

std::string CheckNumbers(const Args& a, size_t count, const char* what) {
  if (a.size() != count) return fmt::format("needs {}, found {} argument{}", what, a.size(), a.size() == 1 ? "" : "s");
  for (size_t i = 0; i < a.size(); ++i) {
    double v;
    if (!ParseNumber(a[i], v)) return fmt::format("{} is not a number", Quoted(a[i]));
  }
  return {};
}

double Number(const std::string& s) {
  double v = 0;
  ParseNumber(s, v);
  return v;
}

std::string Describe(wc::GameObject* g) { return g ? "\"" + g->Path() + "\"" : std::string("nothing"); }

struct Target {
  wc::Ref<wc::GameObject> object;
  wc::Vec2 centre{0};
  float scale = 1;  // window pixels per reference pixel
};

// A UI object by name, or the reason it cannot be pressed.
std::optional<Target> FindTarget(const std::string& command, const std::string& name, std::string* why) {
  auto& engine = wc::Engine::Get();
  wc::GameObject* g = FindByNameOrPath(name);
  if (!g) {
    *why = engine.FindObjectByName(name, true) ? fmt::format("{}: {} is inactive", command, Quoted(name))
                                               : fmt::format("{}: no object named {} in the scene", command, Quoted(name));
    return std::nullopt;
  }
  auto geo = wc::ComputeUiGeometry(*g);
  if (!geo) {
    *why = fmt::format("{}: \"{}\" is not on a visible canvas (no active Canvas above it, or a world label out of view)",
                       command, g->Path());
    return std::nullopt;
  }
  Target t;
  t.object = wc::Ref<wc::GameObject>(g);
  t.centre = wc::Apply(geo->toScreen, geo->LocalRect().center());
  t.scale = geo->canvasScale;
  return t;
}

// A press that lands on something else than the target still happens (a finger would press
// there too), but the scenario's author hears about it.
void WarnIfCovered(const std::string& command, const Target& t) {
  auto* ui = wc::UiModule::Current();
  if (!ui || !t.object) return;
  wc::GameObject* hit = ui->Raycast(t.centre);
  wc::GameObject* target = t.object.get();
  if (hit && (hit == target || hit->transform().IsChildOf(target->transform()))) return;
  wc::ReportWarning("scenario.press_elsewhere", "{}: the press at ({:.0f}, {:.0f}) lands on {}, not on {}", command,
                    t.centre.x, t.centre.y, Describe(hit), Describe(target));
}

wc::InputModule* Input(const std::string& command, Outcome* fail) {
  auto* input = wc::InputModule::Current();
  if (!input) *fail = Outcome::Fail(command + ": this run has no input module");
  return input;
}

// Runs `then` once the frame after `frame` has begun (the runner polls right away, then before
// each frame).
Outcome AfterFrame(int64_t frame, std::function<Outcome()> then) {
  return Outcome::Later([frame, then = std::move(then)]() {
    if (wc::Engine::Get().time().frameCount <= frame) return AfterFrame(frame, then);
    return then();
  });
}
Outcome AfterAFrame(std::function<Outcome()> then) { return AfterFrame(wc::Engine::Get().time().frameCount, std::move(then)); }

struct Drag {
  wc::Vec2 from{0}, by{0};
  double start = 0, seconds = 0;
};

// One frame of a drag: the finger moves on, and after the last move it lifts the next frame.
Outcome DragStep(const std::shared_ptr<Drag>& d) {
  auto* input = wc::InputModule::Current();
  if (!input) return Outcome::Fail("drag: this run has no input module");
  double t = d->seconds > 0 ? (ScriptClock() - d->start) / d->seconds : 1;
  wc::Vec2 at = d->from + d->by * float(std::min(t, 1.0));
  input->InjectPointerMove(kTapFinger, at);
  if (t < 1 - 1e-9) return AfterAFrame([d]() { return DragStep(d); });
  return AfterAFrame([at]() {
    if (auto* in = wc::InputModule::Current()) in->InjectPointerUp(kTapFinger, at);
    return Outcome::Done();
  });
}

// The game flow's bootstrapper, found once (it outlives every scene load).
wc::Ref<GameBootstrapper> g_bootstrapper;

GameBootstrapper* Bootstrapper() {
  if (!g_bootstrapper || !g_bootstrapper->GetGame()) {
    // Before the game starts there may be a second copy of the first scene's bootstrapper; the
    // one that made the game is the one to watch.
    for (auto* b : wc::FindObjectsOfType<GameBootstrapper>())
      if (!g_bootstrapper || b->GetGame()) g_bootstrapper = wc::Ref<GameBootstrapper>(b);
  }
  return g_bootstrapper.get();
}

bool AnythingTweening(const wc::Transform& t) {
  if (wc::Tweens::IsTweening(t)) return true;
  for (auto& child : t.gameObject().Children())
    if (AnythingTweening(child->transform())) return true;
  return false;
}

}  // namespace

std::string LevelNotRunning() {
  GameBootstrapper* boot = Bootstrapper();
  if (!boot) return {};
  Game* game = boot->GetGame();
  if (!game || !game->StateMachine) return "the game has not started yet";
  GameStateMachine& machine = *game->StateMachine;
  IExitableState* state = machine.ActiveState();
  if (state != machine.GetState<GameLoopState>()) {
    if (state == machine.GetState<LoadLevelState>()) return "the game is still loading the level";
    if (state == machine.GetState<LoadProgressState>()) return "the game is still loading the progress";
    return "the game is still starting";
  }
  if (LoadingCurtain* curtain = boot->Curtain().get();
      curtain && (curtain->IsShown() || AnythingTweening(curtain->transform())))
    return "the loading curtain still covers the screen";
  return {};
}

namespace {

Outcome WaitForLevel(const std::string& command, double deadline, const std::function<Outcome()>& then) {
  std::string what = LevelNotRunning();
  if (what.empty()) return then();
  if (wc::Engine::Get().time().time > deadline)
    return Outcome::Fail(fmt::format("{}: the level did not come within {:g} s of game time: {}", command,
                                     kLevelWaitSeconds, what));
  return AfterAFrame([command, deadline, then]() { return WaitForLevel(command, deadline, then); });
}

}  // namespace

Outcome WhenLevelRuns(const std::string& command, std::function<Outcome()> then) {
  return WaitForLevel(command, wc::Engine::Get().time().time + kLevelWaitSeconds, then);
}

namespace {

Outcome RunStick(const Args& a) {
  Outcome fail;
  auto* input = Input("stick", &fail);
  if (!input) return fail;
  auto* stick = wc::FindObjectOfType<CustomJoystick>();
  if (!stick) return Outcome::Fail("stick: no active CustomJoystick (the car joystick) in the scene");
  wc::Vec2 to = stick->ScreenPointFor({float(Number(a[0])), float(Number(a[1]))});
  if (g_stickHeld && input->IsPointerQueuedOrHeld(kStickFinger)) {
    input->InjectPointerMove(kStickFinger, to);
    return Outcome::Done();
  }
  wc::Vec2 centre = stick->ScreenCenter();
  input->InjectPointerDown(kStickFinger, centre);
  input->InjectPointerMove(kStickFinger, to);
  g_stickHeld = true;
  wc::Ref<CustomJoystick> ref(stick);
  return AfterAFrame([ref, centre]() {
    if (ref && ref->IsHeld() && ref->ActivePointer() == kStickFinger) return Outcome::Done();
    wc::GameObject* hit = wc::UiModule::Current() ? wc::UiModule::Current()->Raycast(centre) : nullptr;
    return Outcome::Fail(fmt::format("stick: the press at the stick's centre ({:.0f}, {:.0f}) did not reach it; it landed on {}",
                                     centre.x, centre.y, Describe(hit)));
  });
}

Outcome RunRelease() {
  Outcome fail;
  auto* input = Input("release", &fail);
  if (!input) return fail;
  if (!g_stickHeld || !input->IsPointerQueuedOrHeld(kStickFinger))
    return Outcome::Fail("release: the stick is not held (hold it with \"stick X Y\" first)");
  const wc::Pointer* p = input->FindPointer(kStickFinger);
  input->InjectPointerUp(kStickFinger, p ? p->position : wc::Vec2{0});
  g_stickHeld = false;
  // As drive-to does: the stick has let go before the next command runs.
  return AfterAFrame([]() { return Outcome::Done(); });
}

Outcome RunTap(const Args& a) {
  Outcome fail;
  auto* input = Input("tap", &fail);
  if (!input) return fail;
  std::string why;
  auto target = FindTarget("tap", a[0], &why);
  if (!target) return Outcome::Fail(why);
  WarnIfCovered("tap", *target);
  wc::Vec2 at = target->centre;
  input->InjectPointerDown(kTapFinger, at);
  return AfterAFrame([at]() {
    if (auto* in = wc::InputModule::Current()) in->InjectPointerUp(kTapFinger, at);
    return Outcome::Done();
  });
}

Outcome RunDrag(const Args& a) {
  Outcome fail;
  auto* input = Input("drag", &fail);
  if (!input) return fail;
  std::string why;
  auto target = FindTarget("drag", a[0], &why);
  if (!target) return Outcome::Fail(why);
  WarnIfCovered("drag", *target);
  auto d = std::make_shared<Drag>();
  d->from = target->centre;
  // Reference pixels are y up; window pixels y down.
  d->by = wc::Vec2(float(Number(a[1])), -float(Number(a[2]))) * target->scale;
  d->start = ScriptClock();
  d->seconds = Number(a[3]);
  input->InjectPointerDown(kTapFinger, d->from);
  // The first move comes a frame after the press, as a finger's would.
  return AfterAFrame([d]() { return DragStep(d); });
}

// A command that drives the game runs once the level does.
std::function<Outcome(const Args&)> InLevel(const char* command, Outcome (*run)(const Args&)) {
  return [command, run](const Args& a) { return WhenLevelRuns(command, [run, a]() { return run(a); }); };
}

std::string NoArgs(const Args& a) { return a.empty() ? std::string() : std::string("takes no arguments"); }

}  // namespace

void AddScenarioCommands(CommandTable& table) {
  AddGoodsCommands(table);
  table.Add("stick", {"stick X Y", "hold the car joystick deflected by (X, Y), each -1..1, y up, until release",
                      [](const Args& a) {
                        if (auto e = CheckNumbers(a, 2, "two numbers, X and Y"); !e.empty()) return e;
                        for (auto& s : a)
                          if (std::abs(Number(s)) > 1) return fmt::format("{} is outside -1..1", Quoted(s));
                        return std::string();
                      },
                      InLevel("stick", RunStick)});
  table.Add("release", {"release", "lift the finger that stick holds", NoArgs, [](const Args&) { return RunRelease(); }});
  table.Add("tap", {"tap OBJECT", "press a UI object (by name or path) at its centre and lift the next frame",
                    [](const Args& a) { return a.size() == 1 ? std::string() : std::string("needs one object name"); },
                    InLevel("tap", RunTap)});
  table.Add("drag", {"drag OBJECT DX DY SECONDS", "press a UI object, move by (DX, DY) reference pixels over SECONDS, lift",
                     [](const Args& a) {
                       if (a.size() != 4) return fmt::format("needs an object name and three numbers, found {} argument{}",
                                                             a.size(), a.size() == 1 ? "" : "s");
                       if (auto e = CheckNumbers({a[1], a[2], a[3]}, 3, "three numbers"); !e.empty()) return e;
                       if (Number(a[3]) < 0) return std::string("SECONDS must be 0 or more");
                       return std::string();
                     },
                     InLevel("drag", RunDrag)});
}

bool SaveProgressNow(std::string* why) {
  auto& services = AllServices::Container();
  auto* save = services.Single<ISaveLoadService>();
  auto* progress = services.Single<IPersistentProgressService>();
  if (!save || !progress) {
    *why = "the game has not started yet (its services are not registered; wait a little longer first)";
    return false;
  }
  if (!progress->Progress()) {
    *why = "no progress has been loaded yet";
    return false;
  }
  // A script's save is a check: a save that did not reach the store fails the run with the reason.
  return save->SaveProgress(why);
}

}  // namespace wildcat::app
