// The deposit's emitter on small templates in a scratch assets folder: the one-frame fill and its
// second, capacity, where particles are born (no shapes; shapes cycled; random directions), what
// they are made of for each kind of material, killing, the filter, self-collision, the
// begin-of-step hook and disabling.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/fluid/Fluid.h"
#include "engine/scene/TypeRegistry.h"
#include "game/FluidCustom/CustomFluidEmitter.h"
#include "tests/support/TestEnv.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace wildcat {

// Shapes with exactly the points a test needs.
class TestThreePointShape : public wc::FluidEmitterShape {
 public:
  // The old points are cleared first, so a second call gives three points again and not six. The
  // points lie on the shape's own x axis, so a test can tell them apart by x alone.
  void GenerateDistribution() override {
    distribution.clear();
    for (float x : {0.1f, 0.2f, 0.3f}) {
      wc::FluidDistributionPoint p;
      p.position = wc::Vec4(x, 0, 0, 1);
      p.velocity = wc::Vec4(0, 1, 0, 0);
      distribution.push_back(p);
    }
  }
};
class TestEmptyShape : public wc::FluidEmitterShape {
 public:
  // A shape without a single point still takes its turn in the emitter's sequence: it gives one
  // birth at its own origin, which the sequence test relies on.
  void GenerateDistribution() override { distribution.clear(); }
};
WC_REGISTER_COMPONENT(TestThreePointShape);
WC_REGISTER_COMPONENT(TestEmptyShape);

namespace {

using wc::Vec3;
using wc::Vec4;

// The values differ from one another, so a field copied into the wrong solver array shows up as a
// wrong number. The size 0.08 gives a radius of 0.04, the smoothing radius is 2.5 x 0.08 = 0.2,
// and the mass is 900 x 0.08 x 0.08 = 5.76.
const char* kOil = R"({ "type": "FluidMaterial", "particleSize": 0.08, "restDensity": 900, "smoothing": 2.5,
  "viscosity": 0.3, "vorticity": 0.1, "surfaceTension": 0.2, "buoyancy": -0.5, "atmosphericDrag": 0.4,
  "atmosphericPressure": 0.6, "diffusion": 0.7, "diffusionData": [1, 2, 3, 4] })";
// Size 0.2 gives a base radius of 0.1 and a mass of 2000 x 0.2 x 0.2 = 80. The randomness makes
// the radii differ from grain to grain, while the mass stays that of the full size.
const char* kGravel = R"({ "type": "GranularMaterial", "particleSize": 0.2, "density": 2000, "randomness": 10 })";

// These pieces are pasted as text into the JSON of Make, so each must bring exactly the commas its
// place needs. The pose has none, because the template writes the comma after it.
struct Pocket {
  int capacity = 10;
  std::string emitterFields;  // extra fields of the emitter, each ending in a comma
  std::string emitterPose = R"("position": [0, 0, 0])";
  // Must begin with a comma when it isn't empty, since it is pasted straight after the emitter's
  // closing brace in the list of children.
  std::string shapes;         // children carrying shapes
};

// The folder is declared before the engine and so outlives it: members are destroyed in reverse
// order. The raw pointers are borrowed from the instantiated template and are valid only as long
// as that engine and its objects exist.
class EmitterTest : public ::testing::Test {
 protected:
  test::TempDir assets;
  std::unique_ptr<test::EngineFixture> fx;
  wc::GameObject* root = nullptr;
  wc::FluidSolver* solver = nullptr;
  CustomFluidEmitter* emitter = nullptr;

  // Writes the materials and the template, starts an engine on the folder and fills in the
  // pointers. It returns void because the ASSERT macros need that, so its results go into the
  // members.
  void Make(const Pocket& p) {
    assets.Write("Resources/Fluids/Oil.json", kOil);
    assets.Write("Resources/Fluids/Gravel.json", kGravel);
    assets.Write("Resources/Test/Pocket.json",
                 fmt::format(R"({{ "name": "Pocket", "position": [5, 1, 0],
  "components": [ {{ "type": "FluidSolver", "gravity": [0, 0], "allowSleep": false }} ],
  "children": [
    {{ "name": "Emitter", {}, "components": [ {{ "type": "CustomFluidEmitter", {} "capacity": {} }} ] }}{}
  ] }})",
                             p.emitterPose, p.emitterFields, p.capacity, p.shapes));
    fx = std::make_unique<test::EngineFixture>(assets.Path(), false);
    fx->engine().AddModule(std::make_unique<wc::FluidModule>());
    // A fixed seed makes the random offsets, directions and grain sizes the same on each run, so
    // the statistical limits in the tests below can't fail by chance from one run to the next.
    wc::Random::InitState(3);
    root = wc::TemplateRef<>("Test/Pocket").Instantiate();
    ASSERT_NE(root, nullptr);
    solver = root->GetComponent<wc::FluidSolver>();
    emitter = root->GetComponentInChildren<CustomFluidEmitter>();
    // The emitter must be loaded as soon as it is instantiated, before any frame runs: Slot reads
    // solverIndices, and the tests spawn particles straight after Make.
    ASSERT_TRUE(emitter && emitter->isLoaded());
  }
  // Turns the emitter's own particle index into the solver's array index. Killing a particle
  // exchanges entries of solverIndices, so look a slot up again after a kill instead of keeping
  // it.
  size_t Slot(int index) const { return size_t(emitter->solverIndices[size_t(index)]); }
  // The result is in the solver's space, not the world's. The pocket stands at (5, 1, 0), yet the
  // tests expect values near the origin, which would fail if world positions got into the arrays.
  Vec3 Position(int index) const { return Vec3(solver->positions[Slot(index)]); }
  Vec3 Velocity(int index) const { return Vec3(solver->velocities[Slot(index)]); }
};

TEST_F(EmitterTest, AFillPastTheCapacityMakesExactlyCapacityParticlesInOneFrameAndSettlesForASecond) {
  Make({.capacity = 5});
  std::vector<int> emitted;
  auto sub = emitter->OnEmitParticle.Subscribe([&](CustomFluidEmitter& e, int i) {
    EXPECT_EQ(&e, emitter);
    emitted.push_back(i);
  });
  emitter->SpawnParticles(8);
  EXPECT_EQ(emitter->activeParticleCount(), 5) << "all at once, in the frame of the call";
  EXPECT_EQ(emitted, (std::vector<int>{0, 1, 2, 3, 4}));
  // A full emitter refuses by returning false and raises no event, which is why the list of
  // emitted indices still has five entries afterwards.
  EXPECT_FALSE(emitter->EmitParticle(0, 0.25f)) << "full";
  EXPECT_EQ(emitted.size(), 5u);
  EXPECT_TRUE(emitter->isEmitting());
  // The solver must keep stepping while nothing shows it, or the fresh fill would not settle off
  // screen. The flag goes back to false when the second is over.
  EXPECT_TRUE(solver->simulateWhenInvisible);
  EXPECT_FALSE(emitter->IsAllParticlesSpawned());

  fx->Frames(1);
  EXPECT_FALSE(emitter->isEmitting()) << "cleared by the first step once every particle is active";
  // With the frame before it this is still short of one second; the 0.15 s further down carries
  // the time past it. The two checks enclose the moment when the fill counts as finished.
  fx->Seconds(0.9);
  EXPECT_FALSE(emitter->IsAllParticlesSpawned());
  EXPECT_TRUE(solver->simulateWhenInvisible);
  fx->Seconds(0.15);
  EXPECT_TRUE(emitter->IsAllParticlesSpawned());
  EXPECT_FALSE(solver->simulateWhenInvisible) << "an invisible pocket rests again after the fill";
}

TEST_F(EmitterTest, WithoutShapesEveryParticleIsBornOnTheEmitterOriginSpreadAlongItsForwardAxis) {
  // Turned so that its forward axis lies along the solver's x; 0.5 to the right of the pocket.
  Make({.capacity = 40, .emitterPose = R"("position": [0.5, 0.25, 0], "rotation": [0, 90, 0])"});
  emitter->SpawnParticles(40);
  // The largest offset is 2 x 0.25 x 0.25 = 0.125, so x may run from 0.375 to 0.625, a width of
  // 0.25. The last check asks for more than 0.15 of it, which particles all born at one place
  // would miss.
  float lo = INFINITY, hi = -INFINITY;
  for (int i = 0; i < 40; ++i) {
    Vec3 p = Position(i);
    EXPECT_NEAR(p.y, 0.25f, 1e-5f);
    EXPECT_NEAR(p.z, 0, 1e-5f);
    // offset in [-2, 2] times 0.25 s times speed 0.25 along the unit forward axis
    EXPECT_LE(std::abs(p.x - 0.5f), 2 * 0.25f * 0.25f + 1e-5f);
    lo = std::min(lo, p.x);
    hi = std::max(hi, p.x);
    EXPECT_NEAR(Velocity(i).x, 0.25f, 1e-5f);
    EXPECT_NEAR(Velocity(i).y, 0, 1e-5f);
    EXPECT_EQ(solver->positions[Slot(i)].w, 0);
    // Both arrays must be written at birth. A start position left over from earlier use of the
    // slot would differ from the new position here.
    EXPECT_EQ(solver->startPositions[Slot(i)], solver->positions[Slot(i)]);
  }
  EXPECT_GT(hi - lo, 0.15f) << "the offsets spread them along the axis";
}

TEST_F(EmitterTest, ShapesOfThreeAndNoPointsAreTakenInTurnAndTheSequenceNeverEnds) {
  // Speed 0 removes the random offset along the direction of birth, as that offset is multiplied
  // by the speed. Each particle therefore sits exactly on its point and can be compared with a
  // fixed place.
  Make({.capacity = 5,
        .emitterFields = R"("speed": 0, "emitterShapes": ["#a", "#b"],)",
        .shapes = R"(,
    { "id": "a", "name": "A", "position": [1, 0, 0], "components": [ { "type": "TestThreePointShape", "color": "#ff0000" } ] },
    { "id": "b", "name": "B", "position": [0, 2, 0], "rotation": [0, -90, 0], "components": [ { "type": "TestEmptyShape", "color": "#0000ff" } ] })"});
  emitter->SpawnParticles(5);
  // Shape A stands at x 1, so its points come out at 1.1, 1.2 and 1.3. Shape B has no points and
  // gives its own origin (0, 2, 0) once, and the fifth particle starts again at A's first point.
  const Vec3 expected[] = {{1.1f, 0, 0}, {1.2f, 0, 0}, {1.3f, 0, 0}, {0, 2, 0}, {1.1f, 0, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(glm::length(Position(i) - expected[i]), 0, 1e-5f) << "particle " << i;
    const wc::Color c = solver->colors[Slot(i)];
    // Shape A is red and B is blue, so a blue part of 1 marks the one particle, index 3, that came
    // from B.
    EXPECT_EQ(c.b == 1, i == 3) << "a point takes its shape's colour; particle " << i;
  }
  EXPECT_NEAR(glm::length(Velocity(3)), 0, 1e-6f) << "speed 0";
  // The next ones go on where the sequence stands: A2, A3, B, A1, ...
  const Vec3 next = Vec3(emitter->NextDistributionPoint().position);
  // Five births used A1, A2, A3, B and A1, so the next is A2 at 1 + 0.2 = 1.2. Starting over with
  // each request would give 1.1 instead.
  EXPECT_NEAR(glm::length(next - Vec3(1.2f, 0, 0)), 0, 1e-5f);
}

TEST_F(EmitterTest, WithRandomVelocityOneBirthDirectionsAreUniformAndEveryBirthSpeedIsTheSpeed) {
  Make({.capacity = 400, .emitterFields = R"("randomVelocity": 1.7, "speed": 0.5,)"});  // used clamped to 1
  emitter->SpawnParticles(400);
  // Counts the directions by the signs of x and y: a negative x adds 1 and a negative y adds 2, so
  // (-, +) lands in 1 and (-, -) in 3.
  int quadrant[4] = {0, 0, 0, 0};
  Vec3 sum(0);
  for (int i = 0; i < 400; ++i) {
    Vec3 v = Velocity(i);
    // The random part may turn the velocity but not change its length. Mixing in a random vector
    // without normalising the result would show here.
    EXPECT_NEAR(glm::length(v), 0.5f, 1e-4f);
    EXPECT_EQ(v.z, 0) << "directions in the solver's plane";
    ++quadrant[(v.x >= 0 ? 0 : 1) + (v.y >= 0 ? 0 : 2)];
    sum += v;
  }
  // About 100 of the 400 are expected in each quadrant with a spread of roughly 9, so 60 leaves
  // wide room for chance but catches a lopsided choice.
  for (int q : quadrant) EXPECT_GT(q, 60) << "each quadrant gets about a quarter";
  // The mean of 400 independent directions of length 0.5 is typically about 0.5 / 20 = 0.025 long,
  // a quarter of the limit.
  EXPECT_LT(glm::length(sum / 400.0f), 0.1f) << "no preferred direction";
}

// One row of expected solver values. The radius is a range because grains vary; for the other
// kinds both ends are equal. The flags are the part of the phase word above its low 24 bits.
struct MaterialCase {
  const char* name;
  const char* blueprint;  // empty: none
  int32_t flags;
  float radiusLo, radiusHi, smoothing, invMass;
};

TEST_F(EmitterTest, EachKindOfMaterialGivesItsFlagsRadiiMassAndFluidValues) {
  // Without a material the radius is 0.05 and the inverse mass 10, that is a mass of 0.1. Gravel
  // may run from 0.081 to 0.101 in radius and has an inverse mass of 1 / 80 = 0.0125. Fluid and no
  // material set bits 24 and 25, gravel only bit 24.
  const MaterialCase cases[] = {
      {"fluid", "Fluids/Oil", 0x3000000, 0.04f, 0.04f, 0.2f, 1.0f / (900 * 0.08f * 0.08f)},
      {"none", "", 0x3000000, 0.05f, 0.05f, 0.1f, 10},
      {"granular", "Fluids/Gravel", 0x1000000, 0.1f + 0.001f - 0.02f, 0.1f + 0.001f, 0, 1.0f / (2000 * 0.2f * 0.2f)},
  };
  for (const MaterialCase& c : cases) {
    SCOPED_TRACE(c.name);
    // For the row without a material the field is left out of the template altogether, so the
    // emitter has no blueprint at all.
    std::string fields = *c.blueprint ? fmt::format(R"("emitterBlueprint": "{}",)", c.blueprint) : "";
    Make({.capacity = 20, .emitterFields = fields});
    emitter->SpawnParticles(20);
    for (int i = 0; i < 20; ++i) {
      const size_t s = Slot(i);
      EXPECT_EQ(solver->phases[s] & ~0x00FFFFFF, c.flags);
      EXPECT_EQ(solver->phases[s] & 0x00FFFFFF, emitter->group()) << "the group is kept";
      const float r = solver->principalRadii[s].x;
      EXPECT_GE(r, c.radiusLo - 1e-6f);
      EXPECT_LE(r, c.radiusHi + 1e-6f);
      EXPECT_EQ(solver->principalRadii[s], Vec4(r, r, r, 0));
      EXPECT_NEAR(solver->smoothingRadii[s], c.smoothing, 1e-6f);
      // The tolerance is relative because the expected values lie far apart, from 0.0125 to 10;
      // one fixed tolerance would be too loose for the small ones or too tight for the large.
      EXPECT_NEAR(solver->invMasses[s], c.invMass, c.invMass * 1e-5f);
      EXPECT_EQ(solver->invRotationalMasses[s], solver->invMasses[s]);
      EXPECT_EQ(solver->filters[s], int32_t(0xFFFF0002u)) << "the default filter word";
    }
    const size_t s = Slot(0);
    if (std::string(c.name) == "fluid") {
      EXPECT_EQ(solver->restDensities[s], 900);
      EXPECT_EQ(solver->viscosities[s], 0.3f);
      EXPECT_EQ(solver->vorticities[s], 0.1f);
      EXPECT_EQ(solver->surfaceTensions[s], 0.2f);
      EXPECT_EQ(solver->buoyancies[s], -0.5f);
      EXPECT_EQ(solver->atmosphericDrag[s], 0.4f);
      EXPECT_EQ(solver->atmosphericPressure[s], 0.6f);
      EXPECT_EQ(solver->diffusion[s], 0.7f);
      EXPECT_EQ(solver->userData[s], Vec4(1, 2, 3, 4));
    } else {
      // The row without a material and the granular one share these values, although only the
      // first carries the fluid bit in its phase.
      EXPECT_EQ(solver->restDensities[s], 0);
      EXPECT_EQ(solver->buoyancies[s], -1);
      EXPECT_EQ(solver->userData[s], Vec4(0));
    }
    if (std::string(c.name) == "granular") {
      float lo = INFINITY, hi = -INFINITY;
      for (int i = 0; i < 20; ++i) {
        lo = std::min(lo, solver->principalRadii[Slot(i)].x);
        hi = std::max(hi, solver->principalRadii[Slot(i)].x);
      }
      // The radii can differ by up to 0.02. A tenth of that is enough to show that the size is
      // drawn for each grain and not once for the whole emitter.
      EXPECT_GT(hi - lo, 0.002f) << "grains come in sizes";
    }
    // The old engine must be gone before the next pass. Make assigns a newly built fixture, and
    // without the reset the new engine would be constructed while the previous one still existed.
    root = nullptr;
    fx.reset();
  }
}

TEST_F(EmitterTest, KillingMovesAParticleBehindTheActiveOnesAndReportsTheNewCountOnce) {
  Make({.capacity = 6});
  emitter->SpawnParticles(6);
  std::vector<int> killed;
  auto sub = emitter->OnKillParticle.Subscribe([&](CustomFluidEmitter&, int count) { killed.push_back(count); });
  // Remembered before the kill, because index 2 refers to another slot afterwards: indices 2 and 5
  // exchange their slots, and the active count drops from 6 to 5.
  const int slotOfTwo = int(Slot(2));
  EXPECT_TRUE(emitter->KillParticle(2));
  EXPECT_EQ(killed, std::vector<int>{5});
  EXPECT_FALSE(solver->IsActive(slotOfTwo));
  EXPECT_EQ(int(Slot(5)), slotOfTwo) << "it went just behind the active ones";
  // A killed particle's slot stays with the emitter and can be used again; only its active state
  // ends.
  EXPECT_EQ(solver->ActorOf(slotOfTwo), emitter);
  EXPECT_FALSE(emitter->KillParticle(5)) << "not active any more";
  EXPECT_FALSE(emitter->KillParticle(17));
  EXPECT_EQ(killed.size(), 1u);
  // The solver's map back from slot to index must follow the exchange, for the killed particle as
  // well as for the one that took its place.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(solver->particleToActor[Slot(i)].indexInActor, i);
}

TEST_F(EmitterTest, ANewFilterReachesEveryParticleAndSelfCollisionSetsBit24) {
  Make({.capacity = 4, .emitterFields = R"("emitterBlueprint": "Fluids/Oil",)"});
  // Only two of the four are active, so the loops below also cover slots that hold no living
  // particle yet.
  emitter->SpawnParticles(2);
  emitter->SetFilter(wc::fluid::MakeFilter(0x0003, 0x0004));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(solver->filters[Slot(i)], wc::fluid::MakeFilter(0x0003, 0x0004)) << "inactive ones too";
  emitter->SetSelfCollisions(false);
  // Clearing bit 24 of 0x3000000 leaves 0x2000000, so the fluid bit next to it must survive the
  // change.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(solver->phases[Slot(i)] & ~0x00FFFFFF, 0x2000000);
  emitter->SetSelfCollisions(true);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(solver->phases[Slot(i)] & ~0x00FFFFFF, 0x3000000);
  emitter->SetSurfaceCollisions(true);
  EXPECT_FALSE(emitter->surfaceCollisions()) << "always off";
  EXPECT_TRUE(emitter->usesCustomExternalForces());
  EXPECT_TRUE(emitter->usesAnisotropicParticles());
  EXPECT_EQ(emitter->sourceBlueprint()->ResourcePath(), "Fluids/Oil");
}

TEST_F(EmitterTest, HidingTheEmitterLeavesItsParticlesInTheSolver) {
  Make({.capacity = 8});
  emitter->SpawnParticles(8);
  fx->Seconds(1.1);
  // A copy, so that it can be compared after hiding and showing. A fresh load could hand out other
  // slots and would lose the active particles.
  const std::vector<int> slots = emitter->solverIndices;
  emitter->gameObject().SetActive(false);
  fx->Frames(2);
  EXPECT_TRUE(emitter->isLoaded());
  EXPECT_EQ(solver->ActiveCount(), 8);
  emitter->gameObject().SetActive(true);
  EXPECT_EQ(emitter->solverIndices, slots) << "not loaded again";
  EXPECT_EQ(emitter->activeParticleCount(), 8);
}

TEST_F(EmitterTest, TheBeginOfEachStepFollowsMovedShapesAndTheDistributionFollowsTheMaterialSize) {
  Make({.capacity = 4,
        .emitterFields = R"("emitterBlueprint": "Fluids/Oil", "emitterShapes": ["#box"],)",
        .shapes = R"(,
    { "id": "box", "name": "Box", "components": [ { "type": "FluidEmitterShapeBox", "size": [0.4, 0.16] } ] })"});
  auto* box = root->GetComponentInChildren<wc::FluidEmitterShapeBox>();
  EXPECT_EQ(box->particleSize, 0.08f);
  // 0.4 / 0.08 = 5 and 0.16 / 0.08 = 2. The spacing comes from the material through the shape's
  // particleSize, so another oil size changes the number of points.
  EXPECT_EQ(box->distribution.size(), 10u) << "5 x 2 points at the oil's 0.08";
  box->transform().SetLocalPosition({0.3f, 0, 0});
  fx->Frames(1);
  // Column 3 of a glm matrix is the translation. The box hangs directly under the solver's object,
  // so its local x of 0.3 is also its x in the solver's space, wherever the pocket stands in the
  // world.
  EXPECT_NEAR(box->localToSolverMatrix[3].x, 0.3f, 1e-6f);
}

}  // namespace
}  // namespace wildcat
