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
// MiningFrame (a whole Mine1 frame with the arm pumping a deposit) joins when the mine interiors
// and their deposits exist.
#include "engine/fluid/FluidJobs.h"
#include "engine/fluid/FluidSolver.h"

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
  for (auto _ : state) {
    auto solver = DamBreakSolver(scene);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
      solver->Simulate(kStep);
      substeps += solver->lastStep().substeps;
      maxSubsteps = std::max(maxSubsteps, solver->lastStep().substeps);
    }
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / steps);
    benchmark::DoNotOptimize(solver->positions.data());
  }
  state.counters["particles"] = double(DamBreakSolver(scene)->ActiveCount());
  state.counters["meanSubsteps"] = double(substeps) / double(steps * state.iterations());
  state.counters["maxSubsteps"] = maxSubsteps;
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
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (auto& p : pockets) p->Simulate(kStep);
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  ReportPockets(state, pockets);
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

}  // namespace

BENCHMARK(DamBreak)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DamBreakLarge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PocketsAtRest)->ArgName("sleep")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PocketsAtRestParallel)->ArgName("threads")->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);
