#include "app/Runner.h"

#include "app/Script.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Json.h"
#include "engine/data/StateDump.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Focus.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/scene/Engine.h"
#include "app/Autoplay.h"
#include "app/DesktopCommands.h"
#include "app/DriveTo.h"
#include "app/EngineModules.h"
#include "app/ScenarioCommands.h"
#include "app/ScreenshotCommand.h"
#include "app/TutorialCommands.h"
#include "app/StoreLog.h"
#include "app/WindowMemory.h"
#include "game/GameSession.h"
#include "game/UI/HUD/Settings/GameSettings.h"
#include "game/UI/HUD/Settings/SettingsPanel.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

namespace wildcat::app {

std::string BuildStateDump() {
  auto& e = wc::Engine::Get();
  std::string out = "{\"scene\":";
  wc::AppendJsonString(out, e.ActiveSceneName());
  out += ",\"frame\":" + std::to_string(e.time().frameCount);
  out += ",\"time\":" + wc::FormatDouble(e.time().time);
  // The desktop's side of the run: whether the window has the focus, the world is paused, and
  // the player's settings with the panel open or not.
  out += std::string(",\"focused\":") + (wc::Focus::IsFocused() ? "true" : "false");
  out += std::string(",\"paused\":") + (e.IsPaused() ? "true" : "false");
  auto* panel = wc::FindObjectOfType<SettingsPanel>();
  out += ",\"settings\":{\"Sound\":" + std::string(Settings::Current().Sound ? "true" : "false") +
         ",\"Haptics\":" + (Settings::Current().Haptics ? "true" : "false") +
         ",\"open\":" + (panel && panel->IsOpen() ? "true" : "false") + "}";
  if (auto* w = wc::Window::Current()) {
    wc::WindowRect p = w->Placement();
    out += fmt::format(",\"window\":{{\"x\":{},\"y\":{},\"width\":{},\"height\":{},\"fullscreen\":{}}}", p.x, p.y,
                       p.width, p.height, w->IsFullscreen());
  }
  for (auto& [key, value] : wc::StateDump::Collect()) {
    out += ",";
    wc::AppendJsonString(out, key);
    out += ":" + value;
  }
  out += "}";
  return out;
}

namespace {

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) {
      *error = "cannot write " + path;
      return false;
    }
    f << text << "\n";
    if (!f.flush()) {
      *error = "cannot write " + path;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    *error = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}

void AddCoreCommands(CommandTable& t) {
  auto noArgs = [](const std::vector<std::string>& a) { return a.empty() ? "" : std::string("takes no arguments"); };
  t.Add("wait", {"wait SECONDS", "let the game run that much time (paused or not)",
                 [](const std::vector<std::string>& a) {
                   double s;
                   if (a.size() != 1) return std::string("needs one number of seconds, 0 or more");
                   if (!ParseNumber(a[0], s) || s < 0) return Quoted(a[0]) + " is not a number of seconds, 0 or more";
                   return std::string();
                 },
                 [](const std::vector<std::string>& a) {
                   double s = 0;
                   ParseNumber(a[0], s);
                   return Outcome::Wait(ScriptClock() + s);
                 }});
  t.Add("save", {"save", "save the progress now (the run fails if the save does)", noArgs, [](const std::vector<std::string>&) {
                   std::string why;
                   if (!SaveProgressNow(&why)) return Outcome::Fail("save: " + why);
                   return Outcome::Done();
                 }});
  t.Add("dump", {"dump FILE", "write the state dump (as --dump-state does) now",
                 [](const std::vector<std::string>& a) { return a.size() == 1 ? std::string() : std::string("needs one file name"); },
                 [](const std::vector<std::string>& a) {
                   std::string err;
                   if (!WriteFileAtomically(a[0], BuildStateDump(), &err)) return Outcome::Fail("dump: " + err);
                   return Outcome::Done();
                 }});
  t.Add("quit", {"quit", "end the run", noArgs, [](const std::vector<std::string>&) { return Outcome::Quit(); }});
}

}  // namespace

CommandTable AllCommands() {
  CommandTable commands;
  AddCoreCommands(commands);
  AddScenarioCommands(commands);
  AddDriveToCommand(commands);
  AddTutorialCommands(commands);
  AddAutoplayCommand(commands);
  AddDesktopCommands(commands);
  AddScreenshotCommand(commands);
  return commands;
}

namespace {

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Empty when a window can be shown; else why not. Left alone, SDL falls back to drawing offscreen
// where there is no display, and a windowed run would go on unseen until killed; so unless the
// player picked SDL's video driver, only drivers that show something are allowed.
constexpr const char* kNoDisplay = "no display; use --headless or a virtual display";

std::string CheckDisplay() {
  if (EnvSet("SDL_VIDEODRIVER")) return {};
  std::string drivers;
  if (EnvSet("DISPLAY")) drivers = "x11";
  if (EnvSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  if (drivers.empty()) return kNoDisplay;
  setenv("SDL_VIDEODRIVER", drivers.c_str(), 0);
  return {};
}

// Waits out the rest of a frame of a windowed run. The deadline moves on by whole frames, so the
// rate holds on average; after a stall it starts again from now rather than racing to catch up.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  void Wait(double periodSeconds) {
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(periodSeconds));
    auto now = Clock::now();
    _next = _started && now - _next < period ? _next + period : now + period;
    _started = true;
    std::this_thread::sleep_until(_next);
  }

 private:
  Clock::time_point _next;
  bool _started = false;
};

// The shortest time a windowed frame takes. On a fixed clock it is the clock's step, so the game
// never runs ahead of the wall clock and plays at its own speed whenever drawing keeps up.
double FramePeriod(const RunOptions& o, int targetFrameRate) {
  if (o.fixedDtGiven) return o.fixedDt;
  return 1.0 / (targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate);
}

}  // namespace

int Run(const RunOptions& o) {
  CommandTable commands = AllCommands();

  // Everything that can be checked is checked before the game starts.
  std::optional<ScriptRunner> script;
  if (!o.script.empty()) {
    std::string error;
    auto lines = ParseScript(o.script, commands, &error);
    if (!lines) {
      std::fprintf(stderr, "wildcat: %s\n", error.c_str());
      return 2;
    }
    script.emplace(o.script, std::move(*lines), commands);
  }
  // The window comes before the store: a run that cannot show one leaves the save folder alone.
  std::unique_ptr<wc::Window> window;
  if (!o.headless) {
    const bool driverPicked = EnvSet("SDL_VIDEODRIVER");
    if (std::string why = CheckDisplay(); !why.empty()) {
      std::fprintf(stderr, "wildcat: %s\n", why.c_str());
      return 2;
    }
    wc::Window::Options options;
    if (o.window) {
      // A size asked for is the size wanted (a screenshot's, say): not fitted to where the window
      // was last time.
      options.width = o.window->width;
      options.height = o.window->height;
    } else {
      options.remembered = ReadWindowPlace(o.saveDir);
    }
    window = std::make_unique<wc::Window>(options);
    if (!window->Ok()) {
      // A display that is named but does not answer is no display either; a display without the
      // OpenGL the game needs is a failure of this machine.
      bool noDisplay = !driverPicked && window->Error().starts_with("cannot start the video system");
      if (noDisplay)
        std::fprintf(stderr, "wildcat: %s (%s)\n", kNoDisplay, window->Error().c_str());
      else
        std::fprintf(stderr, "wildcat: %s (use --headless to run without a window)\n", window->Error().c_str());
      return noDisplay ? 2 : 1;
    }
    wc::Screen::SetSize(window->Width(), window->Height());  // cameras and layout built at load see the real size
    if (!window->PlacementNote().empty()) wc::ReportNote("window.placed", "{}", window->PlacementNote());
    if (o.window && (window->Width() != o.window->width || window->Height() != o.window->height))
      wc::ReportNote("window.size", "--window {}x{}: the window system made it {}x{} pixels", o.window->width,
                     o.window->height, window->Width(), window->Height());
  }

  wc::PrefsStore store(o.saveDir);
  if (!store.Ok()) {
    std::fprintf(stderr, "wildcat: %s\n", store.Error().c_str());
    return 1;
  }
  if (!o.storeLog.empty()) {
    std::string why;
    if (!StartStoreLog(store, o.storeLog, &why)) {
      std::fprintf(stderr, "wildcat: %s\n", why.c_str());
      return 1;
    }
  }
  wc::PrefsStore::SetCurrent(&store);
  wc::Analytics::OpenLog(o.saveDir / "analytics.jsonl");
  wc::Random::InitState(o.seed);
  wc::Focus::Reset();

  int exitCode = 0;
  {
    wc::Engine engine({o.assetsDir});
    InstallEngineModules(engine, window.get(), o);
    GameSession session(engine);
    Settings::Load(&store);
    if (!engine.LoadSceneNow("Initial")) return 1;

    SetFramesForScreenshots(window != nullptr);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    FramePacer pacer;
    for (;;) {
      if (script) {
        auto status = script->Step(ScriptClock());
        if (status == ScriptRunner::Status::Failed) {
          std::fprintf(stderr, "wildcat: %s\n", script->Error().c_str());
          exitCode = 1;
          break;
        }
        if (status == ScriptRunner::Status::Quit) break;
      }
      if (!engine.FatalError().empty()) {
        exitCode = 1;
        break;
      }
      if (o.frames && engine.time().frameCount >= *o.frames) break;
      if (o.seconds && ScriptClock() + 1e-9 >= *o.seconds) break;

      float dt;
      if (o.headless) {
        dt = float(o.fixedDt);
      } else {
        if (!window->PumpEvents()) break;
        wc::Screen::SetSize(window->Width(), window->Height());
        auto now = Clock::now();
        dt = std::chrono::duration<float>(now - last).count();
        last = now;
        dt = std::min(dt, 0.25f);  // a stalled window must not throw the simulation far ahead
        if (o.fixedDtGiven) dt = float(o.fixedDt);
      }
      engine.Tick(dt);
      if (window) {
        TakeRequestedScreenshot(engine);  // the frame is in the back buffer until it is shown
        window->Present();
        pacer.Wait(FramePeriod(o, engine.time().targetFrameRate));
      }
    }
    if (!FinishEngineModules(engine, o)) exitCode = exitCode ? exitCode : 1;
    if (window) RememberWindowPlace(store, window->Placement());
    if (!o.dumpState.empty()) {
      std::string err;
      if (!WriteFileAtomically(o.dumpState, BuildStateDump(), &err)) {
        std::fprintf(stderr, "wildcat: %s\n", err.c_str());
        exitCode = exitCode ? exitCode : 1;
      }
    }
  }
  wc::Analytics::CloseLog();
  wc::PrefsStore::SetCurrent(nullptr);
  return exitCode;
}

int RunPrefs(const std::filesystem::path& saveDir, const std::string& verb, const std::string& key,
             const std::optional<std::string>& value) {
  // Reading opens the store as it is: it never creates the folder or a database, never moves a
  // damaged file aside and never changes a table.
  wc::PrefsStore store(saveDir, verb == "get" ? wc::PrefsStore::Access::ReadOnly : wc::PrefsStore::Access::ReadWrite);
  if (!store.Ok()) {
    std::fprintf(stderr, "wildcat: %s\n", store.Error().c_str());
    return 1;
  }
  if (verb == "get") {
    wc::PrefsValue v = store.Get(key);
    if (v.failed()) {
      std::fprintf(stderr, "wildcat: %s\n", v.error().c_str());
      return 1;
    }
    if (!v) {
      std::fprintf(stderr, "wildcat: no value under \"%s\" in %s\n", key.c_str(), store.File().c_str());
      return 1;
    }
    std::fwrite(v->data(), 1, v->size(), stdout);
    std::fputc('\n', stdout);
    return 0;
  }
  if (verb == "set") {
    if (store.Set(key, value.value_or(""))) return 0;
    std::fprintf(stderr, "wildcat: %s\n", store.Error().c_str());
    return 1;
  }
  if (verb == "delete") {
    bool existed = false;
    if (!store.Delete(key, &existed)) {
      std::fprintf(stderr, "wildcat: %s\n", store.Error().c_str());
      return 1;
    }
    if (!existed) {
      std::fprintf(stderr, "wildcat: no value under \"%s\" in %s\n", key.c_str(), store.File().c_str());
      return 1;
    }
    return 0;
  }
  return 2;
}

}  // namespace wildcat::app
