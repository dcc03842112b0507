// The particle fluid solver (engine/fluid) on the scenes docs/PERFORMANCE.md describes. Each
// benchmark's time is milliseconds per 1/60 s step on one core.
//   DamBreak        gravity (0, -10) x 0.4; a 1.6 x 2.0 block of particles of radius 0.025, 1.5
//                   radii apart (43 x 53 = 2,279), centred at (-1.2, 1.01), collapsing in the closed
//                   4 x 4 box from (-2, 0) to (2, 4); 10 s of simulated time, the mean step
//   DamBreakLarge   the same scene ten times the size: radius 0.15 (71 x 89 = 6,319 particles), a
//                   16 x 20 block at (-12, 10.1) in a 40 x 40 box
//   PocketsAtRest   three pockets of 1,000 particles (radius 0.025, 25 x 40), each in its own
//                   closed 0.94 x 2.0 box and its own solver, settled for 10 s: one step of all
//                   three; /sleep:0 keeps them awake, /sleep:1 lets them sleep as the game does
//   PocketsAtRestParallel  the three awake pockets stepped on 1 and 3 threads (the speed-up)
// Every solver runs with its defaults (one density iteration per substep, relaxation 0.7, 2 to 8
// substeps, kernel radius 2 spacings, XSPH 0.2); the pockets take 7 substeps, what holds their
// rest density within 1 %. The counters: the mean and largest substeps, and for the pockets
// the density error of their interior (mean and largest deviation from the rest density, percent).
//   MiningFrame     the heaviest real mining frame: mining mode in Mine1 as a level runs it (the
//                   engine's modules as a headless run has them: physics, the fluid, audio, UI),
//                   its interior with every deposit on its solver, the arm steered through the drag
//                   pad down to the biggest pocket; timed are the frames while the pump sucks it
//                   (the pocket awake and draining, its gold flying in, the arm, camera and HUD
//                   updating), one frame of 1/30 s (two fluid steps) each; once it is empty the
//                   scene starts again, untimed
#include "engine/audio/AudioModule.h"
#include "engine/fluid/Fluid.h"
#include "engine/fluid/FluidJobs.h"
#include "engine/fluid/FluidSolver.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiModule.h"
#include "game/ControlPanelLogic/ControlPanel.h"
#include "game/Data/PlayerProgress.h"
#include "game/DestructibleMines/DestructibleMine.h"
#include "game/DestructibleMines/DestructibleMinesController.h"
#include "game/FluidCustom/OilDeposit.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "game/Infrastructure/Services/VibrationService.h"
#include "game/MinesLogic/MinesEntersObserver.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorMovement.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/UI/HUD/Control/JoystickHandler.h"
#include "game/UI/HUD/HeadUpDisplay.h"

#include "bench/MiningRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using wc::Vec2;
using wc::Vec4;
using wc::fluid::Collider;
using wc::fluid::Solver;

constexpr float kStep = 1.0f / 60.0f;

// The timed steps sit in functions of their own, so an instruction count can be taken of them
// alone: valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*TimedStep*'.
[[gnu::noinline]] void TimedStep(Solver& solver) { solver.Simulate(kStep); }
[[gnu::noinline]] void TimedStepAll(const std::vector<std::unique_ptr<Solver>>& solvers) {
  for (auto& s : solvers) s->Simulate(kStep);
}

struct Scene {
  float radius = 0.025f;
  float spacing = 0.0375f;  // 1.5 radii between centres
  Vec2 blockSize{1.6f, 2.0f};
  Vec2 blockCentre{-1.2f, 1.01f};
  Vec2 boxMin{-2, 0}, boxMax{2, 4};
  Vec2 gravity{0, -4};  // (0, -10) x 0.4
};

Scene Scaled(float k) {
  Scene s;
  s.radius = 0.15f;
  s.spacing = 1.5f * s.radius;
  s.blockSize *= k;
  s.blockCentre = {-12, 10.1f};
  s.boxMin *= k;
  s.boxMax *= k;
  return s;
}

// Four walls half a box-width thick around the inside of [lo, hi].
void AddBox(Solver& solver, Vec2 lo, Vec2 hi) {
  float t = std::max(hi.x - lo.x, hi.y - lo.y) * 0.25f;
  auto wall = [&](Vec2 a, Vec2 b) {
    Collider c;
    c.shape.kind = wc::FluidColliderShape::box;
    c.shape.center = (a + b) * 0.5f;
    c.shape.size = b - a;
    c.key = solver.colliders.size() + 1;
    solver.colliders.push_back(c);
  };
  wall({lo.x - t, lo.y - t}, {hi.x + t, lo.y});  // floor
  wall({lo.x - t, hi.y}, {hi.x + t, hi.y + t});  // ceiling
  wall({lo.x - t, lo.y}, {lo.x, hi.y});          // left
  wall({hi.x, lo.y}, {hi.x + t, hi.y});          // right
}

void Fill(Solver& solver, const Scene& s) {
  solver.parameters.gravity = s.gravity;
  int cols = int(std::lround(s.blockSize.x / s.spacing)), rows = int(std::lround(s.blockSize.y / s.spacing));
  Vec2 origin = s.blockCentre - Vec2(float(cols - 1), float(rows - 1)) * (0.5f * s.spacing);
  std::vector<int> slots = solver.AllocateSlots(cols * rows, -1);
  const float rest = 1000, mass = rest * s.spacing * s.spacing;
  int k = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      int sl = slots[size_t(k++)];
      solver.positions[size_t(sl)] = Vec4(origin + Vec2(float(c), float(r)) * s.spacing, 0, 0);
      solver.velocities[size_t(sl)] = Vec4(0);
      solver.invMasses[size_t(sl)] = 1.0f / mass;
      solver.phases[size_t(sl)] = wc::fluid::kPhaseFluid | wc::fluid::kPhaseSelfCollide;
      solver.principalRadii[size_t(sl)] = Vec4(s.radius, s.radius, s.radius, 0);
      solver.smoothingRadii[size_t(sl)] = 2.0f * s.spacing;
      solver.restDensities[size_t(sl)] = rest;
      solver.viscosities[size_t(sl)] = 0.2f;
      solver.SetActive(sl, true);
    }
}

std::unique_ptr<Solver> DamBreakSolver(const Scene& s) {
  auto solver = std::make_unique<Solver>();
  solver->parameters.allowSleep = false;
  Fill(*solver, s);
  AddBox(*solver, s.boxMin, s.boxMax);
  return solver;
}

void RunDamBreak(benchmark::State& state, const Scene& scene) {
  const int steps = 600;  // 10 s
  int substeps = 0, maxSubsteps = 0;
  double pairs = 0, rebuilds = 0;
  for (auto _ : state) {
    auto solver = DamBreakSolver(scene);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
      TimedStep(*solver);
      substeps += solver->lastStep().substeps;
      maxSubsteps = std::max(maxSubsteps, solver->lastStep().substeps);
      pairs += solver->lastStep().fluidPairs;
      rebuilds += solver->lastStep().rebuilds;
    }
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / steps);
    benchmark::DoNotOptimize(solver->positions.data());
  }
  state.counters["particles"] = double(DamBreakSolver(scene)->ActiveCount());
  state.counters["meanSubsteps"] = double(substeps) / double(steps * state.iterations());
  state.counters["maxSubsteps"] = maxSubsteps;
  state.counters["pairs"] = pairs / double(steps * state.iterations());
  state.counters["rebuildsPerStep"] = rebuilds / double(steps * state.iterations());
}

void DamBreak(benchmark::State& state) { RunDamBreak(state, Scene{}); }
void DamBreakLarge(benchmark::State& state) { RunDamBreak(state, Scaled(10)); }

// A pocket as a deposit holds it: 1,000 particles in a 0.94 x 2.0 box, settled.
std::unique_ptr<Solver> Pocket(bool sleep, float x) {
  Scene s;
  s.boxMin = {x - 0.47f, 0};
  s.boxMax = {x + 0.47f, 2.0f};
  s.blockSize = {25 * s.spacing, 40 * s.spacing};
  s.blockCentre = {x, s.blockSize.y * 0.5f};
  auto solver = std::make_unique<Solver>();
  solver->parameters.allowSleep = sleep;
  solver->parameters.minSubsteps = 7;  // what holds a 1.5 m deep pocket within 1 %
  Fill(*solver, s);
  AddBox(*solver, s.boxMin, s.boxMax);
  for (int i = 0; i < 600; ++i) solver->Simulate(kStep);  // 10 s to settle
  return solver;
}

struct DensityError {
  double mean = 0, max = 0;
};

// Compression above the rest density among the particles with a full neighbourhood (away from
// the walls and the free surface by two smoothing radii), in percent.
DensityError Compression(const Solver& s, Vec2 lo, Vec2 hi) {
  float top = -INFINITY;
  for (int sl : s.ActiveSlots()) top = std::max(top, s.positions[size_t(sl)].y);
  DensityError e;
  int n = 0;
  for (int sl : s.ActiveSlots()) {
    Vec4 p = s.positions[size_t(sl)];
    float m = 2 * s.smoothingRadii[size_t(sl)];
    if (p.x < lo.x + m || p.x > hi.x - m || p.y < lo.y + m || p.y > top - m) continue;
    double err = 100.0 * (s.densities[size_t(sl)] / s.restDensities[size_t(sl)] - 1.0);
    e.mean += err;
    e.max = std::max(e.max, std::abs(err));
    ++n;
  }
  if (n) e.mean /= n;
  return e;
}

void ReportPockets(benchmark::State& state, const std::vector<std::unique_ptr<Solver>>& pockets) {
  DensityError worst;
  for (size_t k = 0; k < pockets.size(); ++k) {
    float x = float(k) * 2.0f;
    DensityError e = Compression(*pockets[k], {x - 0.47f, 0}, {x + 0.47f, 2});
    if (std::abs(e.mean) > std::abs(worst.mean)) worst.mean = e.mean;
    worst.max = std::max(worst.max, e.max);
  }
  state.counters["densityErrMeanPct"] = worst.mean;
  state.counters["densityErrMaxPct"] = worst.max;
  state.counters["substeps"] = pockets[0]->lastStep().substeps;
  state.counters["asleep"] = pockets[0]->IsSleeping();
}

void PocketsAtRest(benchmark::State& state) {
  const bool sleep = state.range(0) != 0;
  std::vector<std::unique_ptr<Solver>> pockets;
  for (int k = 0; k < 3; ++k) pockets.push_back(Pocket(sleep, float(k) * 2.0f));
  double pairs = 0, rebuilds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    TimedStepAll(pockets);
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    pairs += pockets[0]->lastStep().fluidPairs;
    rebuilds += pockets[0]->lastStep().rebuilds;
  }
  ReportPockets(state, pockets);
  state.counters["pairs"] = pairs / double(state.iterations());
  state.counters["rebuildsPerStep"] = rebuilds / double(state.iterations());
}

void PocketsAtRestParallel(benchmark::State& state) {
  std::vector<std::unique_ptr<Solver>> pockets;
  for (int k = 0; k < 3; ++k) pockets.push_back(Pocket(false, float(k) * 2.0f));
  wc::fluid::JobPool pool(int(state.range(0)));
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    pool.Run(3, [&](int k) { pockets[size_t(k)]->Simulate(kStep); });
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  ReportPockets(state, pockets);
}

// Mining mode in Mine1, wired as level assembly wires it, with the modules of a headless run.
struct PumpingScene : MiningRig {
  PumpingScene() {
    engine.AddModule(std::make_unique<wc::PhysicsWorld>());
    engine.AddModule(std::make_unique<wc::FluidModule>());
    engine.AddModule(std::make_unique<wc::AudioModule>(wc::AudioModule::Options{.openDevice = false}));
    engine.AddModule(std::make_unique<wc::UiModule>());
    wildcat::AllServices::Container().RegisterSingle<wildcat::IVibrationService>(&vibration);
    config = engine.resources().Load<wildcat::UpgradesConfig>("Configs/UpgradesConfig");
    Reset();
  }
  ~PumpingScene() {
    Clear();
    wildcat::AllServices::Container().Reset();
  }
  void Clear() {
    ClearRig(engine);
  }
  void Reset() {
    Clear();
    progress = std::make_unique<wildcat::PlayerProgress>("Level1", *config);
    BuildRig(engine, config, *progress, wildcat::MineType::Mine1);
    engine.Tick(kFrame);
    observer->MineEntered.Invoke(wildcat::MineType::Mine1);
    while (system->Mode() != wildcat::MiningMode::mining) engine.Tick(kFrame);
    // The biggest pocket.
    pocket = nullptr;
    auto* interior = system->DestructibleMinesController()->SpawnedMine(wildcat::MineType::Mine1);
    for (auto& dep : interior->OilDeposits())
      if (dep && (!pocket || dep->ParticlesToFill() > pocket->ParticlesToFill())) pocket = dep.get();
    pocketRef = wc::Ref<wildcat::OilDeposit>(pocket);
    particles = pocket ? pocket->ParticlesToFill() : 0;
    for (int i = 0; i < 40; ++i) engine.Tick(kFrame);  // the drill grows out, the pockets fill
    hud->GetComponent<wildcat::HeadUpDisplay>()->ControlPanelUI()->Activate();
    while (!arm->CanToControl()) engine.Tick(kFrame);
    stick->PointerDownAt({0, 0});
  }
  // Steers the drill head at the pocket, as a finger on the drag pad would (the drill breaks what
  // is in the way; touching the pocket brings the pump out, which docks and sucks).
  void Frame() {
    if (pocketRef) {
      wc::Transform& head = arm->Movement() && arm->Movement()->Rigidbody() ? arm->Movement()->Rigidbody()->transform()
                                                                           : arm->transform();
      wc::Vec3 v = pocketRef->OilBottomPosition() - head.position();
      wc::Vec2 way(v.x, v.y);
      float len = glm::length(way);
      stick->DragTo(len > 1e-3f ? way / len * 80.0f : wc::Vec2(0, -80));
    }
    engine.Tick(kFrame);
  }
  bool Sucking() const { return pocketRef && pocketRef->IsSucking(); }
  bool Gone() const { return !pocketRef; }

  static constexpr float kFrame = 1.0f / 30.0f;
  wc::Engine engine{wc::Engine::Options{WILDCAT_ASSETS_DIR}};
  wildcat::VibrationService vibration;
  std::shared_ptr<wildcat::UpgradesConfig> config;
  std::unique_ptr<wildcat::PlayerProgress> progress;
  wildcat::OilDeposit* pocket = nullptr;
  wc::Ref<wildcat::OilDeposit> pocketRef;
  int particles = 0;
};

void MiningFrame(benchmark::State& state) {
  PumpingScene scene;
  auto reach = [&](benchmark::State* st) {
    // Down to the pocket until the pump sucks; ten minutes of game time at most.
    for (int i = 0; i < 18000 && !scene.Sucking(); ++i) scene.Frame();
    if (!scene.Sucking() && st) st->SkipWithError("the pump never reached the pocket");
  };
  reach(&state);
  std::vector<double> times;
  int64_t resets = 0, fluidSteps = 0;
  double fluidMs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    scene.Frame();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    state.SetIterationTime(times.back() / 1000.0);
    const auto& fs = scene.engine.GetModule<wc::FluidModule>()->stats();
    fluidSteps += fs.steps;
    fluidMs += fs.cpuMs;
    if (!scene.Sucking()) {
      state.PauseTiming();
      scene.Reset();
      reach(nullptr);
      ++resets;
      state.ResumeTiming();
    }
  }
  std::sort(times.begin(), times.end());
  state.counters["pocketParticles"] = scene.particles;
  state.counters["fluidMsPerFrame"] = fluidMs / double(std::max<size_t>(times.size(), 1));
  state.counters["fluidStepsPerFrame"] = double(fluidSteps) / double(std::max<size_t>(times.size(), 1));
  state.counters["p99FrameMs"] = times.empty() ? 0.0 : times[std::min(times.size() - 1, size_t(0.99 * double(times.size())))];
  state.counters["worstFrameMs"] = times.empty() ? 0.0 : times.back();
  state.counters["resets"] = double(resets);
}

}  // namespace

BENCHMARK(DamBreak)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DamBreakLarge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// The pockets take a fixed 600 steps (10 s), so an instruction count covers the same steps each run.
BENCHMARK(PocketsAtRest)->ArgName("sleep")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(PocketsAtRestParallel)->ArgName("threads")->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(MiningFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
