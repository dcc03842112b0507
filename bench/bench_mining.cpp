// The costs of mining, headless unless a benchmark draws:
//   InteriorTemplateLoad  reading an interior template from its file (what level loading pays)
//   InteriorBuild         a mine's first visit: creating the interior from its template, loading out
//                         what the progress lists as broken, and the next frame (which registers the
//                         parts with physics)
//   InteriorShowAgain     a later visit: the hidden interior shown again, and the next frame
//   GridInteriorBuild     the floor of the alternative design, for comparison: one collider object per
//                         cell and the hot data in flat arrays, no part components, no renderers
//   MiningFrameHeaviest   a whole frame of mining mode with a full interior and the arm drilling down
//                         through it (contacts, damage ticks, parts breaking loose and tumbling, the
//                         camera, the pipe, the dust, the desk, fuel), every component updating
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
#include "game/ControlPanelLogic/ControlPanel.h"
#include "game/Data/PlayerProgress.h"
#include "game/DestructibleMines/DestructibleMinesController.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/MinesLogic/MinesEntersObserver.h"
#include "game/MiningLogic/Ground/GroundBlockPart.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorBlockPartsCollisionsObserver.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/UI/HUD/Control/JoystickHandler.h"
#include "game/UI/HUD/HeadUpDisplay.h"

#include "bench/MiningRig.h"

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

// Mining mode as a level runs it: the HUD, the mining system (with the arm, its camera and the
// interiors controller) and the control desk from their templates, wired as level assembly wires
// them, a mine entered through the transition, the arm switched on and steered by its drag area in
// a zigzag down between the walls at 5 m/s.
struct MiningScene : MiningRig {
  MiningScene(int64_t mine, int forceLevel, int warmupFrames = 75)
      : type(wildcat::MineType(std::clamp<int64_t>(mine, 0, 2))), force(forceLevel), warmup(warmupFrames) {
    Reset();
  }
  ~MiningScene() { Clear(); }

  void Clear() {
    ClearRig(w.engine);
  }

  void Reset() {
    Clear();
    progress = std::make_unique<wildcat::PlayerProgress>("Level1", *config);
    progress->UpgradeLevelsData.ManipulatorUpgradeData.ForceData.CurrentLevel = force;
    BuildRig(w.engine, config, *progress, type);
    w.engine.Tick(kFrame);
    observer->MineEntered.Invoke(type);
    while (system->Mode() != wildcat::MiningMode::mining) w.engine.Tick(kFrame);
  }

  // Switches the arm on, and steers it once it is down; then `frames` frames (drilling).
  void SwitchOnAndDrill(int frames) {
    for (int i = 0; i < 40; ++i) w.engine.Tick(kFrame);  // the drill grows out
    hudControls()->Activate();
    while (!arm->CanToControl()) w.engine.Tick(kFrame);
    stick->PointerDownAt({0, 0});
    Steer();
    for (int i = 0; i < frames; ++i) Frame();
  }
  wildcat::ControlPanelUI* hudControls() const { return hud->GetComponent<wildcat::HeadUpDisplay>()->ControlPanelUI(); }
  // The arm's place in the mining scene (the ground's surface at y = 0).
  wc::Vec3 ArmPlace() const { return system->transform().InverseTransformPoint(arm->transform().position()); }
  void Steer() {
    float x = ArmPlace().x;
    if (x > 7.0f) right = false;
    if (x < -7.0f) right = true;
    stick->DragTo({right ? 60.0f : -60.0f, -80.0f});
  }
  void Frame() {
    Steer();
    w.engine.Tick(kFrame);
  }
  size_t Contacts() const { return arm->BlockPartsCollisionsObserver()->CollisionedBlockParts().size(); }
  size_t Broken() const { return progress->MinesData.GetData(type).DestroyedGroundBlocksIds.size(); }
  size_t PartsLeft() const {
    auto* interior = system->DestructibleMinesController()->SpawnedMine(type);
    return interior ? interior->GroundBlockParts().size() : 0;
  }
  bool AtTheBottom() const { return ArmPlace().y < -20.0f; }

  World w;
  std::shared_ptr<wildcat::UpgradesConfig> config =
      w.engine.resources().Load<wildcat::UpgradesConfig>("Configs/UpgradesConfig");
  wildcat::MineType type;
  int force;
  int warmup;
  std::unique_ptr<wildcat::PlayerProgress> progress;
  bool right = true;
};

// Arguments: which mine; the drill force level (0 is force 1; level 4 is force 4, which breaks even
// deep rock in two ticks, so several parts are always in the air).
void BM_MiningFrameHeaviest(benchmark::State& state) {
  MiningScene scene(state.range(0), int(state.range(1)));
  // By default past the first seconds, when the untouched parts have gone to sleep.
  scene.SwitchOnAndDrill(scene.warmup);
  int64_t frames = 0, broken = 0, resets = 0;
  size_t contacts = 0;
  std::vector<double> times;
  times.reserve(size_t(state.max_iterations));
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    scene.Frame();
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    ++frames;
    contacts += scene.Contacts();
    if (scene.AtTheBottom() || scene.PartsLeft() < 200) {
      state.PauseTiming();
      broken += int64_t(scene.Broken());
      scene.Reset();
      scene.SwitchOnAndDrill(scene.warmup);
      ++resets;
      state.ResumeTiming();
    }
  }
  broken += int64_t(scene.Broken());
  auto stats = scene.w.engine.GetModule<wc::PhysicsWorld>()->stats();
  state.counters["partsBrokenPerSecond"] = double(broken) / (double(frames) * kFrame);
  state.counters["contactsPerFrame"] = double(contacts) / double(frames);
  state.counters["rigidbodies"] = stats.rigidbodies;
  state.counters["broadphasePairs"] = stats.broadphasePairs;
  state.counters["resets"] = double(resets);
  // The slowest frames: the goal is every frame, not the average one.
  std::sort(times.begin(), times.end());
  auto at = [&](double q) {
    return times.empty() ? 0.0 : times[std::min(times.size() - 1, size_t(q * double(times.size())))];
  };
  state.counters["p99FrameUs"] = at(0.99);
  state.counters["p999FrameUs"] = at(0.999);
  state.counters["worstFrameUs"] = times.empty() ? 0.0 : times.back();
  state.counters["framesOver1ms"] =
      double(std::count_if(times.begin(), times.end(), [](double t) { return t > 1000; }));
}
BENCHMARK(BM_MiningFrameHeaviest)
    ->ArgNames({"mine", "forceLevel"})
    ->Args({0, 0})
    ->Args({0, 4})
    ->Args({2, 4})
    ->Unit(benchmark::kMicrosecond);

// The first two seconds after a first visit began (60 frames per iteration, from the frame after
// the interior was built): the arm comes down and starts into the ground.
void BM_MiningFirstFrames(benchmark::State& state) {
  constexpr int kFrames = 60;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<MiningScene>(0, 0, 0);
    scene->hudControls()->Activate();
    scene->stick->PointerDownAt({0, 0});
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) scene->Frame();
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
