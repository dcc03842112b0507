// The costs of mining, headless unless a benchmark draws:
//   InteriorTemplateLoad  reading an interior template from its file (what level loading pays)
//   InteriorBuild         a mine's first visit: creating the interior from its template, loading out
//                         what the progress lists as broken, and the next frame (which registers the
//                         parts with physics)
//   InteriorShowAgain     a later visit: the hidden interior shown again, and the next frame
//   GridInteriorBuild     the floor of the alternative design, for comparison: one collider object per
//                         cell and the hot data in flat arrays, no part components, no renderers
//   MiningFrameHeaviest   a whole frame with a full interior and a velocity-driven capsule drilling
//                         down through it (contacts, damage ticks, parts breaking loose and tumbling)
//   DrawInterior          drawing the mine sandbox (a full interior) at 540x960 on whatever GL there
//                         is (Mesa's software rasteriser here: run under xvfb-run or offscreen)
// Figures go to docs/PERFORMANCE.md.
#include "engine/physics/Physics.h"
#include "engine/platform/Window.h"
#include "engine/render/Lighting.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Engine.h"
#include "game/DestructibleMines/DestructibleMine.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "game/Infrastructure/Services/VibrationService.h"
#include "game/MiningLogic/Ground/GroundBlockPart.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 30.0f;

const char* InteriorPath(int64_t mine) {
  static const char* paths[] = {"DestructibleMines/Mine1", "DestructibleMines/Mine2", "DestructibleMines/Mine3"};
  return paths[std::clamp<int64_t>(mine, 0, 2)];
}

// An engine with physics and the vibration service, as a level has them.
struct World {
  World() {
    engine.AddModule(std::make_unique<wc::PhysicsWorld>());
    wildcat::AllServices::Container().RegisterSingle<wildcat::IVibrationService>(&vibration);
  }
  ~World() { wildcat::AllServices::Container().Reset(); }
  wc::Engine engine{wc::Engine::Options{WILDCAT_ASSETS_DIR}};
  wildcat::VibrationService vibration;
};

// The ids of every other part, as if half the interior had been drilled away on earlier visits.
std::vector<int32_t> HalfBroken(const wildcat::DestructibleMine& prototype) {
  std::vector<int32_t> ids;
  for (auto& p : prototype.GroundBlockParts())
    if (p->Id() % 2 == 0) ids.push_back(p->Id());
  return ids;
}

void BM_InteriorTemplateLoad(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    w.engine.resources().ClearCache();
    benchmark::DoNotOptimize(w.engine.resources().LoadTemplate(InteriorPath(state.range(0))));
  }
}
BENCHMARK(BM_InteriorTemplateLoad)->ArgName("mine")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// Arguments: which mine (0 = Mine1 .. 2 = Mine3); whether half its parts are stored as broken.
void BM_InteriorBuild(benchmark::State& state) {
  World w;
  wc::TemplateRef<wildcat::DestructibleMine> tpl(InteriorPath(state.range(0)));
  wildcat::MineData record(tpl.Prototype()->MineType());
  if (state.range(1)) record.DestroyedGroundBlocksIds = HalfBroken(*tpl.Prototype());
  size_t parts = 0;
  w.engine.Tick(kFrame);
  for (auto _ : state) {
    wildcat::DestructibleMine* mine = tpl.Instantiate();
    mine->Construct(nullptr, record);
    mine->Initialize();
    w.engine.Tick(kFrame);
    parts = mine->GroundBlockParts().size();
    state.PauseTiming();
    w.engine.DestroyImmediate(mine->gameObject());
    w.engine.Tick(kFrame);
    state.ResumeTiming();
  }
  state.counters["parts"] = double(parts);
}
BENCHMARK(BM_InteriorBuild)
    ->ArgNames({"mine", "halfBroken"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond);

void BM_InteriorShowAgain(benchmark::State& state) {
  World w;
  wc::TemplateRef<wildcat::DestructibleMine> tpl(InteriorPath(state.range(0)));
  wildcat::MineData record(tpl.Prototype()->MineType());
  wildcat::DestructibleMine* mine = tpl.Instantiate();
  mine->Construct(nullptr, record);
  for (int i = 0; i < 3; ++i) w.engine.Tick(kFrame);
  for (auto _ : state) {
    state.PauseTiming();
    mine->gameObject().SetActive(false);
    w.engine.Tick(kFrame);
    state.ResumeTiming();
    mine->gameObject().SetActive(true);
    mine->Initialize();
    w.engine.Tick(kFrame);
  }
}
BENCHMARK(BM_InteriorShowAgain)->ArgName("mine")->Arg(0)->Unit(benchmark::kMillisecond);

// The grid design's least possible build: per cell one object with a static collider, and health
// and cell index in flat arrays. It still needs a physics shape per cell (the arm must be stopped
// by each one) and would need drawing of its own on top.
void BM_GridInteriorBuild(benchmark::State& state) {
  World w;
  wc::TemplateRef<wildcat::DestructibleMine> tpl(InteriorPath(0));
  std::vector<wc::Vec3> cells;
  for (auto& p : tpl.Prototype()->GroundBlockParts()) cells.push_back(p->transform().localPosition());
  std::vector<float> health;
  std::vector<int32_t> cellOf;
  w.engine.Tick(kFrame);
  for (auto _ : state) {
    auto& root = w.engine.CreateObject("Grid");
    health.assign(cells.size(), 3.0f);
    cellOf.resize(cells.size());
    std::iota(cellOf.begin(), cellOf.end(), 0);
    for (const wc::Vec3& c : cells) {
      auto& g = w.engine.CreateObject("Cell", &root.transform());
      g.transform().SetLocalPosition(c);
      g.transform().SetLocalScale({0.5f, 0.5f, 1});
      g.AddComponent<wc::BoxCollider>();
    }
    w.engine.Tick(kFrame);
    state.PauseTiming();
    w.engine.DestroyImmediate(root);
    w.engine.Tick(kFrame);
    state.ResumeTiming();
  }
  state.counters["cells"] = double(cells.size());
}
BENCHMARK(BM_GridInteriorBuild)->Unit(benchmark::kMillisecond);

// Stands in for the manipulator until it exists: a capsule driven by velocity every frame, keeping
// the ground parts it touches from its collision callbacks and damaging each of them every 0.25 s,
// the way the drill's damage ticks will. It zigzags down between the walls.
class DrillStandIn : public wc::Component {
 public:
  void OnCollisionEnter(const wc::Collision& c) override {
    if (auto* p = c.gameObject->GetComponent<wildcat::GroundBlockPart>()) _contacts.emplace_back(p);
  }
  void OnCollisionExit(const wc::Collision& c) override {
    auto* p = c.gameObject->GetComponent<wildcat::GroundBlockPart>();
    auto it = std::find_if(_contacts.begin(), _contacts.end(), [p](auto& r) { return r.get() == p; });
    if (it != _contacts.end()) _contacts.erase(it);
  }
  void Update() override {
    wc::Vec3 pos = transform().position();
    if (pos.x > 7.0f) _direction.x = -std::fabs(_direction.x);
    if (pos.x < -7.0f) _direction.x = std::fabs(_direction.x);
    GetComponent<wc::Rigidbody>()->SetVelocity(_direction * 5.0f);
    _tick += wc::Time::DeltaTime();
    if (_tick < 0.25f) return;
    _tick = 0;
    auto hit = _contacts;  // parts that break leave the list during the tick
    for (auto& p : hit)
      if (p) p->TakeDamage(damage);
    ++ticks;
  }
  size_t Contacts() const { return _contacts.size(); }
  int ticks = 0;
  float damage = 1;

 private:
  wc::Vec3 _direction = glm::normalize(wc::Vec3(0.6f, -0.8f, 0));
  std::vector<wc::Ref<wildcat::GroundBlockPart>> _contacts;
  float _tick = 0;
};

struct DrillingScene {
  DrillingScene(const char* path, float drillForce, int warmupFrames = 75)
      : tpl(path), record(tpl.Prototype()->MineType()), force(drillForce), warmup(warmupFrames) {
    Reset();
  }
  void Reset() {
    if (mine) w.engine.DestroyImmediate(mine->gameObject());
    if (drill) w.engine.DestroyImmediate(drill->gameObject());
    record.DestroyedGroundBlocksIds.clear();
    mine = tpl.Instantiate();
    mine->Construct(nullptr, record);
    mine->Initialize();
    auto& arm = w.engine.CreateObject("Drill");
    arm.transform().SetPosition({0, 1.0f, 0});
    auto& capsule = arm.AddComponent<wc::CapsuleCollider>();
    capsule.SetRadius(0.45f);
    capsule.SetHeight(1.4f);
    auto& rb = arm.AddComponent<wc::Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetFreezeRotation(true);
    rb.SetFreezePosition(false, false, true);
    drill = &arm.AddComponent<DrillStandIn>();
    drill->damage = force;
    // By default past the first seconds, when the untouched parts have gone to sleep.
    for (int i = 0; i < warmup; ++i) w.engine.Tick(kFrame);
  }
  bool AtTheBottom() const { return drill->transform().position().y < -20.0f; }

  World w;
  wc::TemplateRef<wildcat::DestructibleMine> tpl;
  wildcat::MineData record;
  float force;
  int warmup;
  wildcat::DestructibleMine* mine = nullptr;
  DrillStandIn* drill = nullptr;
};

// Arguments: which mine; the drill's damage per tick (1 is the first force level; 4 breaks even
// deep rock in two ticks, so several parts are always in the air).
void BM_MiningFrameHeaviest(benchmark::State& state) {
  DrillingScene scene(InteriorPath(state.range(0)), float(state.range(1)));
  int64_t frames = 0, broken = 0, resets = 0;
  size_t contacts = 0;
  std::vector<double> times;
  times.reserve(size_t(state.max_iterations));
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    scene.w.engine.Tick(kFrame);
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    ++frames;
    contacts += scene.drill->Contacts();
    if (scene.AtTheBottom() || scene.mine->GroundBlockParts().size() < 200) {
      state.PauseTiming();
      broken += int64_t(scene.record.DestroyedGroundBlocksIds.size());
      scene.Reset();
      ++resets;
      state.ResumeTiming();
    }
  }
  broken += int64_t(scene.record.DestroyedGroundBlocksIds.size());
  auto stats = scene.w.engine.GetModule<wc::PhysicsWorld>()->stats();
  state.counters["partsBrokenPerSecond"] = double(broken) / (double(frames) * kFrame);
  state.counters["contactsPerFrame"] = double(contacts) / double(frames);
  state.counters["rigidbodies"] = stats.rigidbodies;
  state.counters["broadphasePairs"] = stats.broadphasePairs;
  state.counters["resets"] = double(resets);
  // The slowest frames: the goal is every frame, not the average one.
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return times.empty() ? 0.0 : times[std::min(times.size() - 1, size_t(q * double(times.size())))]; };
  state.counters["p99FrameUs"] = at(0.99);
  state.counters["p999FrameUs"] = at(0.999);
  state.counters["worstFrameUs"] = times.empty() ? 0.0 : times.back();
  state.counters["framesOver1ms"] = double(std::count_if(times.begin(), times.end(), [](double t) { return t > 1000; }));
}
BENCHMARK(BM_MiningFrameHeaviest)
    ->ArgNames({"mine", "damage"})
    ->Args({0, 1})
    ->Args({0, 4})
    ->Args({2, 4})
    ->Unit(benchmark::kMicrosecond);

// The first two seconds of a first visit (60 frames per iteration): the frames right after the
// interior was created, while the drill starts into the ground.
void BM_MiningFirstFrames(benchmark::State& state) {
  constexpr int kFrames = 60;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<DrillingScene>(InteriorPath(0), 1.0f, 0);
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) scene->w.engine.Tick(kFrame);
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = kFrames;
}
BENCHMARK(BM_MiningFirstFrames)->Unit(benchmark::kMillisecond);

// Arguments: shadows on; the camera moving (a following camera redraws the shadow map each frame).
void BM_DrawInterior(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  wc::Window window(wc::Window::Options{.hidden = true});
  if (!window.Ok()) {
    state.SkipWithError(("no GL window: " + window.Error()).c_str());
    return;
  }
  window.SetVSync(false);
  World w;
  if (!w.engine.LoadSceneNow("MineSandbox")) {
    state.SkipWithError("the mine sandbox scene did not load");
    return;
  }
  w.engine.Tick(kFrame);
  for (auto* s : w.engine.FindObjectsOfType<wc::RenderSettings>()) s->look().shadows = state.range(0) != 0;
  wc::GameObject* camera = w.engine.FindObjectByName("Mining Camera");
  wc::RenderModule renderer(window);
  renderer.RenderFrame();  // shaders and uploads happen on the first frame
  renderer.WaitForGpu();
  const bool moving = state.range(1) != 0;
  float t = 0;
  for (auto _ : state) {
    if (moving && camera) camera->transform().SetPosition({std::sin(t += 0.05f), -12.2f, -31});
    renderer.RenderFrame();
    renderer.WaitForGpu();
  }
  state.counters["drawCalls"] = renderer.stats().drawCalls;
  state.counters["instances"] = renderer.stats().instances;
  state.counters["shadowCasters"] = renderer.stats().shadowCasters;
}
BENCHMARK(BM_DrawInterior)
    ->ArgNames({"shadows", "moving"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
