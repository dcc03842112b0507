// The cost of one physics step in the shape the game has: a mine of 1,500 ground parts (0.5 m boxes
// in a grid, kinematic bodies or static colliders) and a velocity-driven capsule pressing into them
// as it drives back and forth, plus the queries game code makes each frame.
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kStep = 0.02f;
constexpr int kNx = 30, kNz = 10, kNy = 5;  // 1,500 parts
constexpr float kPart = 0.5f;

// Drives the capsule like the game's car: down into the top layer and along x, turning at the ends
// of the grid. Set each fixed step, before the physics step.
class Presser : public wc::Component {
 public:
  void FixedUpdate() override { Drive(); }
  void Drive() {
    auto* rb = GetComponent<wc::Rigidbody>();
    float x = transform().position().x;
    if (x > kNx * kPart - 1.5f) _dir = -1;
    if (x < 1.5f) _dir = 1;
    rb->SetVelocity({3.0f * float(_dir), -2.0f, 0});
  }

 private:
  int _dir = 1;
};

struct Mine {
  explicit Mine(bool kinematicParts) : engine(wc::Engine::Options{WILDCAT_ASSETS_DIR}) {
    world = &engine.AddModule(std::make_unique<wc::PhysicsWorld>());
    for (int y = 0; y < kNy; ++y)
      for (int z = 0; z < kNz; ++z)
        for (int x = 0; x < kNx; ++x) {
          auto& g = engine.CreateObject("part");
          g.transform().SetPosition({(float(x) + 0.5f) * kPart, -(float(y) + 0.5f) * kPart, (float(z) + 0.5f) * kPart});
          g.AddComponent<wc::BoxCollider>().SetSize({kPart, kPart, kPart});
          if (kinematicParts) g.AddComponent<wc::Rigidbody>().SetKinematic(true);
        }
    auto& car = engine.CreateObject("car");
    car.transform().SetPosition({2, 1.0f, 2.5f});
    auto& capsule = car.AddComponent<wc::CapsuleCollider>();
    capsule.SetRadius(0.5f);
    capsule.SetHeight(2);
    car.AddComponent<wc::Rigidbody>().SetFreezeRotation(true);
    presser = &car.AddComponent<Presser>();
    // Past the first seconds, when resting parts go to sleep: the steady state is what a level runs.
    for (int i = 0; i < 150; ++i) engine.Tick(kStep);
  }
  wc::Engine engine;
  wc::PhysicsWorld* world = nullptr;
  Presser* presser = nullptr;
};

// The physics step alone, as the engine calls it after FixedUpdate.
void BM_PhysicsStep(benchmark::State& state) {
  Mine mine(state.range(0) != 0);
  for (auto _ : state) {
    mine.presser->Drive();
    mine.world->FixedStep(kStep);
  }
  auto s = mine.world->stats();
  state.counters["colliders"] = s.colliders;
  state.counters["broadphasePairs"] = s.broadphasePairs;
  state.counters["contactPairs"] = s.contactPairs;
}
BENCHMARK(BM_PhysicsStep)->ArgName("kinematicParts")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A whole engine frame of the same scene (one fixed step): adds the engine's own walk over the
// 3,000 components.
void BM_EngineFrame(benchmark::State& state) {
  Mine mine(state.range(0) != 0);
  for (auto _ : state) mine.engine.Tick(kStep);
}
BENCHMARK(BM_EngineFrame)->ArgName("kinematicParts")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
  Mine mine(true);
  float x = 0;
  for (auto _ : state) {
    x = x > 14 ? 0.25f : x + 0.37f;
    wc::RaycastHit hit;
    benchmark::DoNotOptimize(wc::Physics::Raycast({x, 5, 2.6f}, {0.1f, -1, 0}, 20, &hit));
  }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
  Mine mine(true);
  float x = 0;
  for (auto _ : state) {
    x = x > 14 ? 0.25f : x + 0.37f;
    benchmark::DoNotOptimize(wc::Physics::OverlapSphere({x, 0, 2.6f}, 0.6f));
  }
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

}  // namespace
