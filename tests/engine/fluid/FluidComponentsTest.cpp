// The scene side of the fluid module: actors' index tables through activation and deactivation,
// loading and unloading, the module's fixed steps, visibility, scene colliders and hooks.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/fluid/Fluid.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <set>

namespace wildcat::test {
namespace {

// An actor whose particles start at rest where it stands, and which counts its hooks.
class CountingActor : public wc::FluidActor {
 public:
  int beginSteps = 0;
  int64_t stepsSeenByHook = -1;
  void SetCapacity(int c) { _capacity = c; }
  // Called before the solver's step, so the count it stores is that of the steps already finished.
  // It stays at -1 when there is no solver.
  void BeginStep(float dt) override {
    FluidActor::BeginStep(dt);
    ++beginSteps;
    stepsSeenByHook = solver() ? solver()->stepCount() : -1;
  }
};

class FluidScene : public ::testing::Test {
 protected:
  // The later members are built from this one in declaration order, and all of them are references
  // to things the engine owns.
  EngineFixture fx;
  wc::FluidModule& module = fx.engine().AddModule(std::make_unique<wc::FluidModule>());
  wc::GameObject& solverObject = fx.engine().CreateObject("Pocket");
  wc::FluidSolver& solver = solverObject.AddComponent<wc::FluidSolver>();

  CountingActor& Actor(const char* name, int capacity) {
    auto& g = fx.engine().CreateObject(name, &solverObject.transform());
    // The actor takes its slots when it becomes active, so it is kept inactive until its capacity
    // is set. Being a child of the solver's object is what ties it to that solver.
    g.SetActive(false);
    auto& a = g.AddComponent<CountingActor>();
    a.SetCapacity(capacity);
    g.SetActive(true);
    return a;
  }

  // Checks the mapping both ways: solverIndices leads from an actor's particle to a solver slot,
  // and particleToActor leads back to the same index. No two particles share a slot, and an
  // actor's active particles hold its lowest indices. With 30 particles and 12 active, indices 0
  // to 11 are active and 12 to 29 are not.
  void ExpectTablesConsistent(const std::vector<wc::FluidActor*>& actors) {
    std::set<int> seen;
    int active = 0;
    for (wc::FluidActor* a : actors) {
      ASSERT_EQ(a->solver(), &solver);
      ASSERT_EQ(int(a->solverIndices.size()), a->particleCount());
      for (int i = 0; i < a->particleCount(); ++i) {
        int slot = a->solverIndices[size_t(i)];
        EXPECT_TRUE(seen.insert(slot).second) << "slot " << slot << " belongs to two particles";
        EXPECT_EQ(solver.ActorOf(slot), a);
        EXPECT_EQ(solver.particleToActor[size_t(slot)].indexInActor, i);
        EXPECT_EQ(solver.IsActive(slot), i < a->activeParticleCount()) << "actor index " << i;
      }
      active += a->activeParticleCount();
    }
    EXPECT_EQ(solver.ActiveCount(), active);
  }
};

TEST_F(FluidScene, ActivatingAndDeactivatingKeepsTheActiveParticlesFirstAndTheTablesInStep) {
  CountingActor& a = Actor("A", 30);
  CountingActor& b = Actor("B", 20);
  ExpectTablesConsistent({&a, &b});
  wc::Rng rng(7);
  for (int op = 0; op < 400; ++op) {
    // The upper bound is excluded, so this draws 0 or 1 and picks either actor.
    CountingActor& who = rng.Range(0, 2) ? a : b;
    // Taken before the operation, since they decide whether it should succeed.
    const int active = who.activeParticleCount(), cap = who.particleCount();
    switch (rng.Range(0, 5)) {
      case 0:  // the emitter's way: the first inactive one
        // With every particle active, active equals cap and the call must return false.
        EXPECT_EQ(who.ActivateParticle(active), active < cap);
        break;
      case 1:
        if (active < cap) {
          EXPECT_TRUE(who.ActivateParticle(rng.Range(active, cap)));
        }
        break;
      case 2:
        if (active > 0) {
          // May pick a particle from the middle of the active ones. The table check afterwards
          // makes sure that no gap is left and that both tables still agree.
          EXPECT_TRUE(who.DeactivateParticle(rng.Range(0, active)));
        }
        break;
      case 3:
        if (active > 0) {
          EXPECT_FALSE(who.ActivateParticle(rng.Range(0, active))) << "already active";
        }
        EXPECT_FALSE(who.ActivateParticle(cap)) << "past the capacity";
        break;
      case 4:
        if (active < cap) {
          EXPECT_FALSE(who.DeactivateParticle(rng.Range(active, cap))) << "not active";
        }
        EXPECT_FALSE(who.DeactivateParticle(-1));
        break;
    }
    ExpectTablesConsistent({&a, &b});
    // An ASSERT inside the helper leaves only the helper, so the loop stops itself at the first
    // operation that breaks the tables.
    if (HasFailure()) FAIL() << "after operation " << op;
  }
}

TEST_F(FluidScene, ADisabledActorHandsItsSlotsBackAndADisabledSolverKeepsItsParticles) {
  CountingActor& a = Actor("A", 10);
  CountingActor& b = Actor("B", 10);
  for (int i = 0; i < 5; ++i) a.ActivateParticle(i);
  for (int i = 0; i < 3; ++i) b.ActivateParticle(i);
  // A copy, because the actor gives its slots up when it is deactivated.
  const std::vector<int> slotsOfA = a.solverIndices;
  a.gameObject().SetActive(false);
  EXPECT_FALSE(a.isLoaded());
  EXPECT_EQ(solver.ActiveCount(), 3);
  for (int slot : slotsOfA) EXPECT_EQ(solver.ActorOf(slot), nullptr);
  CountingActor& c = Actor("C", 10);
  // Compared as sets: the freed slots must come back, but in no particular order.
  EXPECT_EQ(std::set<int>(c.solverIndices.begin(), c.solverIndices.end()), std::set<int>(slotsOfA.begin(), slotsOfA.end()))
      << "freed slots are reused before the arrays grow";
  EXPECT_EQ(solver.SlotCount(), 20);
  ExpectTablesConsistent({&b, &c});

  solver.SetEnabled(false);
  fx.Frames(3);
  EXPECT_EQ(solver.ActiveCount(), 3) << "a disabled solver keeps its particles";
  EXPECT_EQ(solver.stepCount(), 0);
  solver.SetEnabled(true);
  fx.Frames(1);
  // One frame of 1/30 s holds two steps of 1/60 s. The three frames spent disabled are not made up
  // for.
  EXPECT_EQ(solver.stepCount(), 2);

  fx.engine().DestroyImmediate(solverObject);
  // The actors went with it; nothing dangles (AddressSanitizer watches this test).
}

TEST_F(FluidScene, TheModuleStepsAt60HzOnGameTimeAndOnlyVisibleOrForcedSolvers) {
  CountingActor& a = Actor("A", 4);
  a.ActivateParticle(0);
  fx.Frames(3);  // 1/30 s frames
  EXPECT_EQ(solver.stepCount(), 6);
  EXPECT_EQ(a.beginSteps, 6) << "one begin-of-step hook per step";
  // At the start of the sixth step, five are complete.
  EXPECT_EQ(a.stepsSeenByHook, 5) << "the hook runs before the step it begins";

  wc::Time::SetTimeScale(0);
  fx.Frames(3);
  EXPECT_EQ(solver.stepCount(), 6) << "paused";
  wc::Time::SetTimeScale(1);

  solver.SetVisible(false);
  fx.Frames(2);
  EXPECT_EQ(solver.stepCount(), 6) << "an invisible solver that is not forced does not step";
  EXPECT_EQ(a.beginSteps, 6);
  solver.simulateWhenInvisible = true;
  fx.Frames(2);
  // Two frames add four steps to the six. The time that passed while it was invisible and not
  // forced is not caught up.
  EXPECT_EQ(solver.stepCount(), 10);

  fx.Frames(1, 1.0f);  // a one-second hitch
  // One second would be 60 steps at 60 Hz, but a single frame runs 3 at most here and lets the
  // rest go.
  EXPECT_EQ(module.stats().steps, 3) << "a slow frame drops time rather than fall behind";
}

TEST_F(FluidScene, SceneCollidersNearTheParticlesHoldThemAndTheFilterDecides) {
  solver.parameters.gravity = {0, -9.81f};
  // Sleep is turned off so that a particle at rest on the floor still moves once the filter lets
  // it through.
  solver.parameters.allowSleep = false;
  CountingActor& a = Actor("A", 1);
  a.ActivateParticle(0);
  // Solver arrays are indexed by slot, so the actor's own index 0 has to go through solverIndices
  // first.
  solver.positions[size_t(a.solverIndices[0])] = wc::Vec4(0, 1, 0, 0);

  auto& floor = fx.engine().CreateObject("Floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  auto& ground = floor.AddComponent<wc::FluidCollider2D>();
  wc::fluid::ColliderShape slab;
  // The slab is 1 high and centred at y = -0.5, so its top lies at y = 0 and a resting particle's
  // centre is one radius above it, at 0.05.
  slab.size = {4, 1};
  ground.SetShape(slab);
  auto& far = fx.engine().CreateObject("FarAway");
  far.transform().SetPosition({100, 0, 0});
  far.AddComponent<wc::FluidCollider2D>();

  fx.Seconds(1);
  EXPECT_NEAR(solver.positions[size_t(a.solverIndices[0])].y, 0.05f, 0.01f) << "resting on the floor by its radius";
  EXPECT_EQ(solver.colliders.size(), 1u) << "a collider far from every particle is not looked at";

  // The floor's 0x0002 shares no bit with the particle's 0x0001. That is enough to part them, even
  // though the floor's 0xFFFF covers the particle's bit: both sides have to agree.
  ground.SetFilter(wc::fluid::MakeFilter(0xFFFF, 0x0002));
  solver.filters[size_t(a.solverIndices[0])] = wc::fluid::MakeFilter(0x0001, 0x0001);
  // Free fall for 0.5 s covers about 1.2, well past the -0.5 checked below.
  fx.Seconds(0.5);
  EXPECT_LT(solver.positions[size_t(a.solverIndices[0])].y, -0.5f) << "a particle whose mask lacks the floor's category falls through";
}

TEST_F(FluidScene, ACollidersDistanceIsMeasuredInTheWorldPlane) {
  auto& g = fx.engine().CreateObject("Post");
  g.transform().SetPosition({2, 1, 5});
  g.transform().SetEulerAngles({0, 0, 90});
  g.transform().SetLocalScale({2, 1, 1});
  auto& c = g.AddComponent<wc::FluidCollider2D>();  // a unit box, stretched to 2 along its x (now world y)
  // The turned box reaches 0.5 to each side of x = 2, so its near face is at x = 2.5 and the query
  // at x = 4 is 1.5 away. The 8 units between them in z do not count, and the returned point takes
  // its z from the query.
  wc::FluidDistance d = c.Distance({4, 1, -3});
  ASSERT_TRUE(d.valid);
  EXPECT_NEAR(d.distance, 1.5f, 1e-4f);
  EXPECT_NEAR(d.point.x, 2.5f, 1e-4f);
  EXPECT_NEAR(d.normal.x, 1, 1e-4f);
  EXPECT_EQ(d.point.z, -3);
}

TEST_F(FluidScene, AColliderWhoseShapeCannotBeBuiltIsReportedAndLeftOut) {
  wc::ScopedReportCapture reports;
  auto& g = fx.engine().CreateObject("Bad");
  g.SetActive(false);
  auto& c = g.AddComponent<wc::FluidCollider2D>();
  wc::fluid::ColliderShape line;
  line.kind = wc::FluidColliderShape::polygon;
  // The three points lie on one line and enclose no area, so no polygon can be made from them.
  line.points = {{0, 0}, {1, 1}, {2, 2}};
  c.SetShape(line);
  EXPECT_TRUE(reports.Has("fluid.bad_collider")) << "set in code";
  EXPECT_EQ(c.shape().kind, wc::FluidColliderShape::box) << "it keeps the shape it had";
  g.SetActive(true);
  // The one enabled collider is the box it kept; the refused line never replaced it.
  EXPECT_EQ(wc::FluidCollider2D::EnabledColliders().size(), 1u);
}

TEST_F(FluidScene, AnActorWithoutASolverHoldsNothingAndSaysSo) {
  wc::ScopedReportCapture reports;
  // Created without a parent, so there is no solver above it. The object is active, so adding the
  // component is enough to bring the report.
  auto& g = fx.engine().CreateObject("Lonely");
  auto& a = g.AddComponent<wc::FluidActor>();
  EXPECT_TRUE(reports.Has("fluid.actor_without_solver"));
  EXPECT_FALSE(a.isLoaded());
  // Without a solver there are no slots to hand out, and the call answers false.
  EXPECT_FALSE(a.ActivateParticle(0));
}

}  // namespace
}  // namespace wildcat::test
