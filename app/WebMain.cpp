// wildcat in the browser: the same run as the desktop's windowed one (app/Runner.cpp), driven by
// the page's frame callback instead of a loop, since a page must never block. The page (web/
// index.html) turns its address into the command line: ?seed=N, ?script=TEXT (written to a file
// first), ?seconds=S, ?frames=N, ?dump-state=NAME and ?fixed-dt=S (the headless clock, still
// drawn), with the save folder (/save, kept in IndexedDB) and the assets (/assets, packed) fixed.
//
// What a desktop run writes to files goes to the console here: the state dump (a script's `dump
// NAME`, and --dump-state at the end) as one line "wildcat dump NAME {...}", analytics events as
// "wildcat analytics {...}", and the end of a run as "wildcat exit N" (the page reads that too).
// A hidden tab pauses the frames; the game picks up where it was when the tab shows again.
#include "app/CommandLine.h"
#include "app/EngineModules.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "engine/core/Random.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/scene/Engine.h"
#include "game/GameSession.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>

namespace wildcat::app {
namespace {

void PrintDump(const std::string& name) { std::printf("wildcat dump %s %s\n", name.c_str(), BuildStateDump().c_str()); }

// Frame costs for docs/PERFORMANCE.md, read by the browser test: the time the engine's frame took
// on the page's thread, and the time between frames, over the last 256 frames.
struct FrameStats {
  static constexpr size_t kFrames = 256;
  std::array<double, kFrames> tick{}, interval{};
  size_t count = 0;
  void Add(double tickMs, double intervalMs) {
    tick[count % kFrames] = tickMs;
    interval[count % kFrames] = intervalMs;
    ++count;
  }
};

struct WebRun {
  RunOptions options;
  CommandTable commands;
  std::optional<ScriptRunner> script;
  std::unique_ptr<wc::Window> window;
  std::unique_ptr<wc::PrefsStore> store;
  std::unique_ptr<wc::Engine> engine;
  std::unique_ptr<GameSession> session;
  double last = 0;
  bool ended = false;
  FrameStats stats;
};

std::unique_ptr<WebRun> g_run;

void End(int code) {
  WebRun& r = *g_run;
  if (r.ended) return;
  r.ended = true;
  emscripten_cancel_main_loop();
  if (!FinishEngineModules(*r.engine, r.options) && code == 0) code = 1;
  if (!r.options.dumpState.empty()) PrintDump(r.options.dumpState);
  std::printf("wildcat exit %d\n", code);
  std::fflush(stdout);
  EM_ASM({ Module.wildcatExitCode = $0; }, code);
}

void Frame() {
  WebRun& r = *g_run;
  wc::Engine& engine = *r.engine;
  if (r.script) {
    auto status = r.script->Step(engine.time().time);
    if (status == ScriptRunner::Status::Failed) {
      std::fprintf(stderr, "wildcat: %s\n", r.script->Error().c_str());
      return End(1);
    }
    if (status == ScriptRunner::Status::Quit) return End(0);
  }
  if (!engine.FatalError().empty()) return End(1);
  if (r.options.frames && engine.time().frameCount >= *r.options.frames) return End(0);
  if (r.options.seconds && engine.time().time + 1e-9 >= *r.options.seconds) return End(0);

  r.window->PumpEvents();
  wc::Screen::SetSize(r.window->Width(), r.window->Height());
  double now = emscripten_get_now();
  double intervalMs = now - r.last;
  r.last = now;
  // A stalled page must not throw the simulation far ahead. With ?fixed-dt (the desktop's headless
  // clock) every frame is the same game time, however long it took.
  float dt = r.options.headless ? float(r.options.fixedDt) : std::min(float(intervalMs / 1000.0), 0.25f);
  engine.Tick(dt);
  r.stats.Add(emscripten_get_now() - now, intervalMs);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (!g_run || g_run->ended) return false;
  if (e->hidden) {
    emscripten_pause_main_loop();
  } else {
    g_run->last = emscripten_get_now();  // the hidden time is no game time
    emscripten_resume_main_loop();
  }
  return false;
}

// `dump NAME` prints the dump to the console rather than writing a file.
void AddPageCommands(CommandTable& t) {
  t.Add("dump", {"dump NAME", "print the state dump (as --dump-state does) to the console now, named NAME",
                 [](const std::vector<std::string>& a) { return a.size() == 1 ? std::string() : std::string("needs one name"); },
                 [](const std::vector<std::string>& a) {
                   PrintDump(a[0]);
                   return Outcome::Done();
                 }});
}

int Start(const RunOptions& o) {
  g_run = std::make_unique<WebRun>();
  WebRun& r = *g_run;
  r.options = o;
  r.commands = AllCommands();
  AddPageCommands(r.commands);
  if (!o.script.empty()) {
    std::string error;
    auto lines = ParseScript(o.script, r.commands, &error);
    if (!lines) {
      std::fprintf(stderr, "wildcat: %s\n", error.c_str());
      return 2;
    }
    r.script.emplace(o.script, std::move(*lines), r.commands);
  }
  r.window = std::make_unique<wc::Window>(wc::Window::Options{});
  if (!r.window->Ok()) {
    std::fprintf(stderr, "wildcat: %s\n", r.window->Error().c_str());
    return 1;
  }
  wc::Screen::SetSize(r.window->Width(), r.window->Height());
  r.store = std::make_unique<wc::PrefsStore>(o.saveDir);
  if (!r.store->Ok()) {
    std::fprintf(stderr, "wildcat: %s\n", r.store->Error().c_str());
    return 1;
  }
  wc::PrefsStore::SetCurrent(r.store.get());
  wc::Analytics::SetObserver([](const std::string& line) { std::printf("wildcat analytics %s\n", line.c_str()); });
  wc::Random::InitState(o.seed);
  r.engine = std::make_unique<wc::Engine>(wc::Engine::Options{o.assetsDir});
  InstallEngineModules(*r.engine, r.window.get(), o);
  r.session = std::make_unique<GameSession>(*r.engine);
  if (!r.engine->LoadSceneNow("Initial")) return 1;
  emscripten_set_visibilitychange_callback(nullptr, false, &OnVisibility);
  r.last = emscripten_get_now();
  return 0;
}

}  // namespace
}  // namespace wildcat::app

extern "C" {
// For the page and the browser test: the state dump now, and the frame costs as JSON.
EMSCRIPTEN_KEEPALIVE const char* wildcat_state_dump() {
  static std::string text;
  text = wildcat::app::g_run && wildcat::app::g_run->engine ? wildcat::app::BuildStateDump() : "{}";
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* wildcat_frame_stats() {
  static std::string text;
  using wildcat::app::g_run;
  if (!g_run) return "{}";
  auto& s = g_run->stats;
  size_t n = std::min(s.count, s.kFrames);
  double tickSum = 0, tickMax = 0, intervalSum = 0;
  for (size_t i = 0; i < n; ++i) {
    tickSum += s.tick[i];
    tickMax = std::max(tickMax, s.tick[i]);
    intervalSum += s.interval[i];
  }
  char buf[256];
  std::snprintf(buf, sizeof buf, "{\"frames\":%zu,\"window\":%zu,\"tickMeanMs\":%.3f,\"tickMaxMs\":%.3f,\"intervalMeanMs\":%.3f}",
                s.count, n, n ? tickSum / double(n) : 0.0, tickMax, n ? intervalSum / double(n) : 0.0);
  text = buf;
  return text.c_str();
}
}

int main(int argc, char** argv) {
  using namespace wildcat::app;
  CommandLine cl = ParseCommandLine(argc, argv, "/assets");
  int code = 0;
  if (cl.action != CommandLine::Action::Run) {
    if (!cl.output.empty()) std::fputs(cl.output.c_str(), stdout);
    if (!cl.error.empty()) std::fprintf(stderr, "wildcat: %s\n", cl.error.c_str());
    code = cl.action == CommandLine::Action::Exit ? cl.exitCode : 2;
  } else {
    code = Start(cl.run);
  }
  if (code != 0) {
    std::printf("wildcat exit %d\n", code);
    EM_ASM({ Module.wildcatExitCode = $0; }, code);
    return code;
  }
  // The page calls Frame before each repaint; main returns and the game lives on in g_run.
  emscripten_set_main_loop(&Frame, 0, false);
  return 0;
}
