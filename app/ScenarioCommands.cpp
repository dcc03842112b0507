#include "app/ScenarioCommands.h"

#include "app/GoodsCommands.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiModule.h"
#include "game/Infrastructure/Services/AllServices.h"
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
//   release                        lift the stick's finger
//   tap OBJECT                     press at a UI object's centre, lift it the next frame
//   drag OBJECT DX DY SECONDS      press at its centre, move by (DX, DY) reference pixels (y up)
//                                  over SECONDS of game time, lift it the frame after
constexpr int kStickFinger = 90;
constexpr int kTapFinger = 91;

bool g_stickHeld = false;

using Args = std::vector<std::string>;

std::string CheckNumbers(const Args& a, size_t count, const char* what) {
  if (a.size() != count) return fmt::format("needs {}, found {} argument{}", what, a.size(), a.size() == 1 ? "" : "s");
  for (size_t i = 0; i < a.size(); ++i) {
    double v;
    if (!ParseNumber(a[i], v)) return fmt::format("\"{}\" is not a number", a[i]);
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
  wc::GameObject* g = engine.FindObjectByName(name, false);
  if (!g) {
    *why = engine.FindObjectByName(name, true) ? fmt::format("{}: \"{}\" is inactive", command, name)
                                               : fmt::format("{}: no object named \"{}\" in the scene", command, name);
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
  double t = d->seconds > 0 ? (wc::Engine::Get().time().time - d->start) / d->seconds : 1;
  wc::Vec2 at = d->from + d->by * float(std::min(t, 1.0));
  input->InjectPointerMove(kTapFinger, at);
  if (t < 1 - 1e-9) return AfterAFrame([d]() { return DragStep(d); });
  return AfterAFrame([at]() {
    if (auto* in = wc::InputModule::Current()) in->InjectPointerUp(kTapFinger, at);
    return Outcome::Done();
  });
}

}  // namespace

void AddScenarioCommands(CommandTable& table) {
  AddGoodsCommands(table);
  table.Add("stick", {"stick X Y",
                      [](const Args& a) {
                        if (auto e = CheckNumbers(a, 2, "two numbers, X and Y"); !e.empty()) return e;
                        for (auto& s : a)
                          if (std::abs(Number(s)) > 1) return fmt::format("{} is outside -1..1", s);
                        return std::string();
                      },
                      [](const Args& a) {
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
                          return Outcome::Fail(fmt::format("stick: the press at the stick's centre ({:.0f}, {:.0f}) did not "
                                                           "reach it; it landed on {}",
                                                           centre.x, centre.y, Describe(hit)));
                        });
                      }});

  table.Add("release", {"release", [](const Args& a) { return a.empty() ? std::string() : std::string("takes no arguments"); },
                        [](const Args&) {
                          Outcome fail;
                          auto* input = Input("release", &fail);
                          if (!input) return fail;
                          if (!g_stickHeld || !input->IsPointerQueuedOrHeld(kStickFinger))
                            return Outcome::Fail("release: the stick is not held (hold it with \"stick X Y\" first)");
                          const wc::Pointer* p = input->FindPointer(kStickFinger);
                          input->InjectPointerUp(kStickFinger, p ? p->position : wc::Vec2{0});
                          g_stickHeld = false;
                          return Outcome::Done();
                        }});

  table.Add("tap", {"tap OBJECT",
                    [](const Args& a) { return a.size() == 1 ? std::string() : std::string("needs one object name"); },
                    [](const Args& a) {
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
                    }});

  table.Add("drag", {"drag OBJECT DX DY SECONDS",
                     [](const Args& a) {
                       if (a.size() != 4) return fmt::format("needs an object name and three numbers, found {} argument{}",
                                                             a.size(), a.size() == 1 ? "" : "s");
                       if (auto e = CheckNumbers({a[1], a[2], a[3]}, 3, "three numbers"); !e.empty()) return e;
                       if (Number(a[3]) < 0) return std::string("SECONDS must be 0 or more");
                       return std::string();
                     },
                     [](const Args& a) {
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
                       d->start = wc::Engine::Get().time().time;
                       d->seconds = Number(a[3]);
                       input->InjectPointerDown(kTapFinger, d->from);
                       // The first move comes a frame after the press, as a finger's would.
                       return AfterAFrame([d]() { return DragStep(d); });
                     }});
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
  save->SaveProgress();
  return true;
}

}  // namespace wildcat::app
