// The solver on its own: a block settling in a closed box, the filter rule, colliders' distances
// and projection, sleeping and waking, and determinism.
#include "engine/fluid/FluidJobs.h"
#include "engine/fluid/FluidSolver.h"
#include "tests/engine/fluid/FluidTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace wildcat::test {
namespace {

using wc::Vec2;
using wc::Vec4;
using wc::fluid::Solver;

constexpr float kStep = 1.0f / 60.0f;

// --- settling ---------------------------------------------------------------------------------

struct BoxKind {
  const char* name;
  void (*add)(Solver&, Vec2, Vec2);
};

class SettleTest : public ::testing::TestWithParam<BoxKind> {};

TEST_P(SettleTest, ABlockDroppedInABoxSettlesToItsRestDensityAndNoParticleLeavesTheBox) {
  const Vec2 lo{-0.25f, 0}, hi{0.25f, 1.5f};
  Solver s;
  s.parameters.gravity = {0, -4};  // as the deposits and the benchmarks have it
  s.parameters.minSubsteps = 6;
  s.parameters.allowSleep = false;
  FluidBlock b;
  b.origin = {-0.2f, 0.35f};  // falls about 0.3 m before it lands
  FillBlock(s, b);
  GetParam().add(s, lo, hi);
  for (int step = 0; step < 300; ++step) {
    s.Simulate(kStep);
    for (int sl : s.ActiveSlots()) {
      Vec4 p = s.positions[size_t(sl)];
      ASSERT_TRUE(p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y)
          << "slot " << sl << " escaped to (" << p.x << ", " << p.y << ") at step " << step;
    }
  }
  // The density of the particles with a full neighbourhood: two kernel radii from the walls and
  // from the free surface.
  float top = -INFINITY;
  for (int sl : s.ActiveSlots()) top = std::max(top, s.positions[size_t(sl)].y);
  const float margin = 2 * 2 * b.spacing;
  double sum = 0, worst = 0;
  int n = 0;
  for (int sl : s.ActiveSlots()) {
    Vec4 p = s.positions[size_t(sl)];
    if (p.x < lo.x + margin || p.x > hi.x - margin || p.y < lo.y + margin || p.y > top - margin) continue;
    double err = s.densities[size_t(sl)] / b.rest - 1.0;
    sum += err;
    worst = std::max(worst, std::abs(err));
    ++n;
  }
  ASSERT_GT(n, 20);
  EXPECT_LT(std::abs(sum / n), 0.01) << "mean density error of " << n << " interior particles";
  EXPECT_LT(worst, 0.03);
  float fastest = 0;
  for (int sl : s.ActiveSlots()) fastest = std::max(fastest, glm::length(Vec2(s.velocities[size_t(sl)])));
  EXPECT_LT(fastest, 0.1f) << "the block is at rest after 5 s";
}

INSTANTIATE_TEST_SUITE_P(Walls, SettleTest,
                         ::testing::Values(BoxKind{"FourSolidWalls", &AddWalls}, BoxKind{"OneThinChain", &AddChainBox}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FluidSolver, AFastParticleDoesNotSlipThroughAThinEdge) {
  for (float speed : {5.0f, 15.0f, 40.0f}) {
    Solver s;
    s.parameters.gravity = {0, 0};
    FluidBlock b;
    b.cols = b.rows = 1;
    b.origin = {0, 0.3f};
    FillBlock(s, b);
    AddChainBox(s, {-0.5f, 0}, {0.5f, 1});
    s.velocities[0] = Vec4(0.3f * speed, -speed, 0, 0);
    for (int step = 0; step < 60; ++step) {
      s.Simulate(kStep);
      Vec4 p = s.positions[0];
      ASSERT_TRUE(p.x >= -0.5f && p.x <= 0.5f && p.y >= 0 && p.y <= 1) << "at " << speed << " m/s, step " << step;
    }
  }
}

// --- filters ------------------------------------------------------------------------------------

struct FilterCase {
  int32_t particle, collider;
  bool collide;
  const char* why;
};

TEST(FluidFilters, EachSidesMaskMustHoldACategoryOfTheOther) {
  using wc::fluid::MakeFilter;
  const FilterCase cases[] = {
      {MakeFilter(0xFFFF, 0x0001), MakeFilter(0xFFFF, 0x0002), true, "both masks take every category"},
      {MakeFilter(0xFFFF, 0x0001), MakeFilter(0x0002, 0x0002), false, "the collider's mask lacks the particle's category"},
      {MakeFilter(0x0002, 0x0001), MakeFilter(0xFFFF, 0x0004), false, "the particle's mask lacks the collider's category"},
      {MakeFilter(0x0002, 0x0001), MakeFilter(0x0001, 0x0002), true, "each mask has exactly the other's category"},
      {MakeFilter(0x0000, 0x0001), MakeFilter(0xFFFF, 0xFFFF), false, "a mask of nothing"},
      {MakeFilter(0xFFFF, 0x0000), MakeFilter(0xFFFF, 0xFFFF), false, "no category bits"},
      {int32_t(0xFFFF0002u), wc::fluid::kFilterAll, true, "the emitter's default word against a plain collider"},
      {int32_t(0x80000001u), int32_t(0x00018000u), true, "the top mask bit against the top category bit"},
  };
  for (const FilterCase& c : cases) {
    EXPECT_EQ(wc::fluid::FiltersCollide(c.particle, c.collider), c.collide) << c.why;
    EXPECT_EQ(wc::fluid::FiltersCollide(c.collider, c.particle), c.collide) << c.why << " (the rule is symmetric)";

    // The same rule decides whether a floor holds a particle.
    Solver s;
    s.parameters.gravity = {0, -9.81f};
    FluidBlock b;
    b.cols = b.rows = 1;
    b.origin = {0, 0.1f};
    FillBlock(s, b);
    s.filters[0] = c.particle;
    s.colliders.push_back(BoxCollider({-1, -0.5f}, {1, 0}, 1, c.collider));
    for (int step = 0; step < 30; ++step) s.Simulate(kStep);
    EXPECT_EQ(s.positions[0].y > 0, c.collide) << c.why << ": the particle ended at y = " << s.positions[0].y;
  }
}

// --- shapes ---------------------------------------------------------------------------------------

struct DistanceCase {
  const char* what;
  wc::fluid::ColliderShape shape;
  Vec2 point;
  float distance;
};

wc::fluid::ColliderShape Shape(wc::FluidColliderShape kind, std::vector<Vec2> points = {}, bool loop = false) {
  wc::fluid::ColliderShape s;
  s.kind = kind;
  s.points = std::move(points);
  s.loop = loop;
  return s;
}

TEST(FluidShapes, DistancesAndTheProjectionOutOfEveryKindOfShapeAgree) {
  using K = wc::FluidColliderShape;
  wc::fluid::ColliderShape box = Shape(K::box);
  box.size = {2, 2};
  wc::fluid::ColliderShape circle = Shape(K::circle);
  circle.radius = 1;
  const DistanceCase cases[] = {
      {"beside a box face", box, {3, 0.5f}, 2},
      {"off a box corner", box, {4, 5}, 5},
      {"inside a box", box, {0.2f, 0.1f}, 0},
      {"outside a circle", circle, {0, 3}, 2},
      {"beside a triangle's slanted face", Shape(K::polygon, {{0, 0}, {2, 0}, {0, 2}}), {2, 2}, std::sqrt(2.0f)},
      {"above an edge", Shape(K::edge, {{-1, 0}, {1, 0}}), {0.3f, 0.5f}, 0.5f},
      {"beyond an edge's end", Shape(K::edge, {{-1, 0}, {1, 0}}), {2, 0}, 1},
      {"inside a looped chain (it is only its edges)", Shape(K::chain, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, true), {0, 0.5f}, 0.5f},
      {"near an open chain's last segment", Shape(K::chain, {{0, 0}, {1, 0}, {1, 1}}), {1.25f, 0.5f}, 0.25f},
  };
  const wc::fluid::Placement2D moved{{10, -3}, {0, 1}, {-1, 0}};  // turned 90 degrees and moved
  for (const DistanceCase& c : cases) {
    auto at = wc::fluid::ShapeDistance(c.shape, {}, c.point);
    ASSERT_TRUE(at.valid) << c.what;
    EXPECT_NEAR(at.distance, c.distance, 1e-4f) << c.what;
    auto placed = wc::fluid::ShapeDistance(c.shape, moved, moved.Apply(c.point));
    EXPECT_NEAR(placed.distance, c.distance, 1e-4f) << c.what << ", placed";
    if (c.distance <= 0) continue;

    // A particle a little closer than its radius is pushed out to exactly its radius.
    const float radius = c.distance + 0.05f;
    Solver s;
    s.parameters.gravity = {0, 0};
    s.parameters.minSubsteps = 1;  // one substep: the push, and not yet the rebound it gives
    FluidBlock b;
    b.cols = b.rows = 1;
    b.radius = radius;
    b.origin = moved.Apply(c.point);
    FillBlock(s, b);
    wc::fluid::Collider col;
    col.shape = c.shape;
    col.placement = moved;
    col.key = 1;
    s.colliders.push_back(col);
    s.Simulate(kStep);
    auto after = wc::fluid::ShapeDistance(c.shape, moved, Vec2(s.positions[0]));
    EXPECT_NEAR(after.distance, radius, 2e-3f) << c.what;
  }
}

TEST(FluidShapes, ShapesBox2DCannotBuildAreRefusedWithAReason) {
  using K = wc::FluidColliderShape;
  wc::fluid::ColliderShape flatBox = Shape(K::box);
  flatBox.size = {1, 0};
  wc::fluid::ColliderShape noCircle = Shape(K::circle);
  noCircle.radius = -1;
  const std::pair<const char*, wc::fluid::ColliderShape> bad[] = {
      {"a box of no height", flatBox},
      {"a circle of negative radius", noCircle},
      {"a polygon of two points", Shape(K::polygon, {{0, 0}, {1, 0}})},
      {"a polygon of nine points", Shape(K::polygon, std::vector<Vec2>(9, Vec2(0)))},
      {"a polygon on one line", Shape(K::polygon, {{0, 0}, {1, 1}, {2, 2}})},
      {"an edge of one point twice", Shape(K::edge, {{1, 1}, {1, 1}})},
      {"a chain that repeats a point", Shape(K::chain, {{0, 0}, {1, 0}, {1, 0}, {2, 1}})},
      {"a looped chain of two points", Shape(K::chain, {{0, 0}, {1, 0}}, true)},
      {"a polygon with a point at infinity", Shape(K::polygon, {{0, 0}, {1, 0}, {0, INFINITY}})},
  };
  for (const auto& [what, shape] : bad) {
    std::string why;
    EXPECT_FALSE(wc::fluid::ValidateShape(shape, &why)) << what;
    EXPECT_FALSE(why.empty()) << what;
    EXPECT_FALSE(wc::fluid::ShapeDistance(shape, {}, {0, 0}).valid) << what;
  }

  // A solver given one leaves it out, says so after the step, and still steps the rest.
  Solver s;
  FluidBlock b;
  b.cols = b.rows = 2;
  FillBlock(s, b);
  wc::fluid::Collider c;
  c.shape = Shape(K::polygon, {{0, 0}, {1, 0}});
  c.key = 1;
  s.colliders.push_back(c);
  s.Simulate(kStep);
  EXPECT_EQ(s.TakeGeometryErrors().size(), 1u);
  EXPECT_EQ(s.lastStep().particles, 4);
}

// --- sleep ----------------------------------------------------------------------------------------

TEST(FluidSolver, APocketAtRestSleepsAndWakesWhenSomethingCouldMoveIt) {
  // The deposits' gravity and substeps. How long a small block takes to calm down depends on the
  // last bits of its arithmetic (anywhere from 3 to 9 s over slightly shifted starts), so the test
  // gives it 20 s rather than holding one lucky run.
  Solver s;
  s.parameters.gravity = {0, -4};
  s.parameters.minSubsteps = 6;
  FluidBlock b;
  b.cols = 8;
  b.rows = 8;
  b.origin = {-0.13f, 0.02f};
  FillBlock(s, b);
  AddWalls(s, {-0.15f, 0}, {0.15f, 1});
  int steps = 0;
  while (!s.IsSleeping() && steps < 1200) {
    s.Simulate(kStep);
    ++steps;
  }
  ASSERT_TRUE(s.IsSleeping()) << "not asleep after 20 s";
  const uint64_t resting = HashParticles(s);
  s.Simulate(kStep);
  EXPECT_TRUE(s.lastStep().slept);
  EXPECT_EQ(HashParticles(s), resting) << "a sleeping pocket does not move";

  auto settle = [&](const char* after) {
    for (int k = 0; k < 1200 && !s.IsSleeping(); ++k) s.Simulate(kStep);
    ASSERT_TRUE(s.IsSleeping()) << "asleep again within 20 s of " << after;
  };
  struct Wake {
    const char* what;
    std::function<void()> poke;
  };
  const Wake wakes[] = {
      {"a velocity written (the pump does it every frame)", [&] { s.velocities[size_t(s.ActiveSlots()[0])].y = 1; }},
      {"a position written", [&] { s.positions[size_t(s.ActiveSlots()[0])].x += 0.01f; }},
      {"a collider moved near", [&] { s.colliders[2].version++; }},
      {"a collider taken away (the lid, far above)", [&] { s.colliders.erase(s.colliders.begin() + 1); }},
      {"a particle deactivated", [&] { s.SetActive(s.ActiveSlots()[0], false); }},
      {"gravity changed", [&] { s.parameters.gravity.y = -5; }},
  };
  const char* last = "the first sleep";
  for (const Wake& w : wakes) {
    settle(last);
    last = w.what;
    w.poke();
    s.Simulate(kStep);
    EXPECT_FALSE(s.lastStep().slept) << w.what;
    EXPECT_FALSE(s.IsSleeping()) << w.what;
  }
}

// --- determinism ----------------------------------------------------------------------------------

// Two seconds of a small dam break. The hash covers every position and velocity bit.
std::unique_ptr<Solver> SmallDamBreak() {
  auto s = std::make_unique<Solver>();
  s->parameters.gravity = {0, -4};
  s->parameters.allowSleep = false;
  FluidBlock b;
  b.cols = 16;
  b.rows = 20;
  b.origin = {-0.98f, 0.02f};
  FillBlock(*s, b);
  AddWalls(*s, {-1, 0}, {1, 1});
  return s;
}

// The hashes of SmallDamBreak after 120 steps (2 s: a fast fluid, its lists made exact every
// substep) and after 480 (8 s: settled, so its long and short lists are kept across substeps and
// steps) on this machine's compiler and CPU. A change to the solver's arithmetic changes them:
// check that the new behaviour is right (the other tests, the sandbox scene, bench_fluid), then
// put the values the failure prints here.
// Last changed when the correction pass of one mass dropped the mass and its inverse, which cancel.
constexpr uint64_t kDamBreakHash = 0xfd6ca12a645438afull;
constexpr uint64_t kSettledHash = 0x7215e2a4f669d9abull;

TEST(FluidSolver, AFixedRunGivesTheSameParticlesEveryTime) {
  struct Run {
    const char* what;
    int steps;
    uint64_t hash;
    bool calm;  // the last second kept its lists across substeps
  };
  const Run runs[] = {
      {"the dam break at 2 s", 120, kDamBreakHash, false},
      {"the settled block at 8 s", 480, kSettledHash, true},
  };
  for (const Run& r : runs) {
    auto a = SmallDamBreak(), b = SmallDamBreak();
    int substeps = 0, rebuilds = 0;
    for (int k = 0; k < r.steps; ++k) {
      a->Simulate(kStep);
      b->Simulate(kStep);
      if (k >= r.steps - 60) {
        substeps += a->lastStep().substeps;
        rebuilds += a->lastStep().rebuilds;
      }
    }
    EXPECT_EQ(HashParticles(*a), HashParticles(*b)) << r.what << ": two runs in one process";
    EXPECT_EQ(HashParticles(*a), r.hash) << r.what << ": the checked-in hash; this run gives 0x" << std::hex
                                         << HashParticles(*a) << " (see the comment at kDamBreakHash before changing it)";
    if (r.calm) {
      EXPECT_LT(rebuilds * 4, substeps) << r.what << ": the lists should mostly be kept";
    }
  }
}

TEST(FluidSolver, SolversSteppedInParallelGiveWhatTheyGiveAlone) {
  auto alone = SmallDamBreak();
  for (int k = 0; k < 60; ++k) alone->Simulate(kStep);
  std::vector<std::unique_ptr<Solver>> many;
  for (int k = 0; k < 4; ++k) many.push_back(SmallDamBreak());
  wc::fluid::JobPool pool(3);
  for (int k = 0; k < 60; ++k) pool.Run(int(many.size()), [&](int i) { many[size_t(i)]->Simulate(kStep); });
  for (auto& s : many) EXPECT_EQ(HashParticles(*s), HashParticles(*alone));
}

TEST(FluidSolver, StrayValuesAreRepairedAndCounted) {
  Solver s;
  FluidBlock b;
  b.cols = b.rows = 3;
  FillBlock(s, b);
  s.Simulate(kStep);
  s.positions[2].x = NAN;
  s.velocities[4].y = INFINITY;
  s.Simulate(kStep);
  EXPECT_EQ(s.TakeRepairedCount(), 2);
  for (int sl : s.ActiveSlots()) {
    EXPECT_TRUE(std::isfinite(s.positions[size_t(sl)].x) && std::isfinite(s.positions[size_t(sl)].y));
    EXPECT_TRUE(std::isfinite(s.velocities[size_t(sl)].x) && std::isfinite(s.velocities[size_t(sl)].y));
  }
}

}  // namespace
}  // namespace wildcat::test
