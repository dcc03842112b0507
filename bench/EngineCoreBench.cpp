// The engine's bookkeeping at the scale of a mine interior: events with many subscribers, finding
// an object among thousands, routines stopped on every disable, and loading large scene files.
#include "engine/core/Event.h"
#include "engine/data/Json.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

wc::Engine::Options Options() { return wc::Engine::Options{WILDCAT_ASSETS_DIR}; }

// Subscribing N handlers one by one, then dropping every token (in subscription order).
void BM_EventSubscribeAndDropAll(benchmark::State& state) {
  const auto n = size_t(state.range(0));
  for (auto _ : state) {
    wc::Event<int> event;
    std::vector<wc::Subscription> subs;
    subs.reserve(n);
    for (size_t i = 0; i < n; ++i) subs.push_back(event.Subscribe([](int) {}));
    subs.clear();
    benchmark::DoNotOptimize(event.SubscriberCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventSubscribeAndDropAll)->Arg(100)->Arg(1500);

// One subscribe and one unsubscribe on an event that already has N subscribers.
void BM_EventSubscribeOneAmong(benchmark::State& state) {
  wc::Event<int> event;
  std::vector<wc::Subscription> subs;
  for (int i = 0; i < state.range(0); ++i) subs.push_back(event.Subscribe([](int) {}));
  for (auto _ : state) {
    auto s = event.Subscribe([](int) {});
    benchmark::DoNotOptimize(s.Active());
  }
}
BENCHMARK(BM_EventSubscribeOneAmong)->Arg(1500);

// Raising an event with N subscribers.
void BM_EventRaise(benchmark::State& state) {
  wc::Event<int> event;
  std::vector<wc::Subscription> subs;
  int sum = 0;
  for (int i = 0; i < state.range(0); ++i) subs.push_back(event.Subscribe([&sum](int v) { sum += v; }));
  for (auto _ : state) event.Invoke(1);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventRaise)->Arg(1500);

struct Wanted : wc::Component {};
struct Ticker : wc::Component {
  void OnEnable() override { RunRoutine(Loop()); }
  wc::Routine Loop() {
    for (;;) co_await wc::NextFrame{};
  }
};

// FindObjectOfType among N objects when the wanted one is the first (a service-like singleton).
void BM_FindObjectOfTypeFirst(benchmark::State& state) {
  wc::Engine engine(Options());
  engine.CreateObject("wanted").AddComponent<Wanted>();
  for (int i = 1; i < state.range(0); ++i) engine.CreateObject("part");
  for (auto _ : state) benchmark::DoNotOptimize(engine.FindObjectOfType<Wanted>());
}
BENCHMARK(BM_FindObjectOfTypeFirst)->Arg(5000);

// Disabling and enabling again one component with a routine, among N components with one each
// (every disable stops the component's routines; every enable starts one).
void BM_ToggleAmongRoutines(benchmark::State& state) {
  wc::Engine engine(Options());
  std::vector<Ticker*> tickers;
  for (int i = 0; i < state.range(0); ++i) tickers.push_back(&engine.CreateObject("t").AddComponent<Ticker>());
  engine.Tick(1.0f / 30);
  size_t i = 0;
  for (auto _ : state) {
    Ticker* t = tickers[i++ % tickers.size()];
    t->SetEnabled(false);
    t->SetEnabled(true);
  }
  benchmark::DoNotOptimize(engine.routines().Count());
}
BENCHMARK(BM_ToggleAmongRoutines)->Arg(3000);

// Loading a scene file of N objects, each with a collider-like data component, either all at the
// root (a level) or all children of one object (a mine interior's parts).
class SceneFiles {
 public:
  SceneFiles() {
    _dir = std::filesystem::temp_directory_path() / ("wildcat-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(_dir / "Scenes");
  }
  ~SceneFiles() {
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  std::string Write(int n, bool nested) {
    std::string name = std::string(nested ? "Nested" : "Flat") + std::to_string(n);
    std::string objs;
    for (int i = 0; i < n; ++i) {
      if (i) objs += ",";
      objs += R"({"name":"Part)" + std::to_string(i) + R"(","id":"p)" + std::to_string(i) +
              R"(","position":[)" + std::to_string(i % 30) + R"(,0,)" + std::to_string(i / 30) +
              R"(],"components":[{"type":"BoxCollider","size":[0.5,0.5,0.5]}]})";
    }
    std::string text = nested ? R"({"objects":[{"name":"Interior","children":[)" + objs + "]}]}"
                              : R"({"objects":[)" + objs + "]}";
    std::ofstream(_dir / "Scenes" / (name + ".json")) << text;
    return name;
  }
  const std::filesystem::path& Dir() const { return _dir; }

 private:
  std::filesystem::path _dir;
};

void BM_LoadScene(benchmark::State& state) {
  SceneFiles files;
  std::string name = files.Write(int(state.range(0)), state.range(1) != 0);
  wc::Engine engine(wc::Engine::Options{files.Dir()});
  for (auto _ : state) {
    if (!engine.LoadSceneNow(name)) state.SkipWithError("the scene did not load");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadScene)
    ->ArgNames({"objects", "nested"})
    ->Args({100000, 0})
    ->Args({5000, 0})
    ->Args({20000, 0})
    ->Args({5000, 1})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond);

// The same load into an engine that has nothing to unload first (the engine's own teardown is not
// timed).
void BM_LoadSceneIntoEmpty(benchmark::State& state) {
  SceneFiles files;
  std::string name = files.Write(int(state.range(0)), false);
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<wc::Engine>(wc::Engine::Options{files.Dir()});
    state.ResumeTiming();
    if (!engine->LoadSceneNow(name)) state.SkipWithError("the scene did not load");
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSceneIntoEmpty)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
