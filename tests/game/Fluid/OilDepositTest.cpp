// A deposit on a small template in a scratch assets folder: its fill and gold, the pull towards
// the pump's intake (the clamp, removal at exactly the distance), the last particle's event and
// the order its listeners hear it in, the gold flying in, the visibility switch waiting for the
// fill, the sliding wall, the visit's goods counter and the level's emptied-mine signal.
#include "engine/core/Random.h"
#include "engine/fluid/Fluid.h"
#include "engine/physics/Physics.h"
#include "game/DestructibleMines/DestructibleMinesController.h"
#include "game/FluidCustom/CollectedOilCounter.h"
#include "game/FluidCustom/DisableOilSystemController.h"
#include "game/FluidCustom/GoldParticlesController.h"
#include "game/FluidCustom/OilDeposit.h"
#include "game/FluidCustom/SideWallMover.h"
#include "game/MinesLogic/MinesOilDepositsObserver.h"
#include "game/MiningLogic/MiningSystem.h"
#include "tests/support/TestEnv.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace wildcat {
namespace {

using wc::Vec3;
using wc::Vec4;

// The numbers a test may change; DepositJson puts them into the template. The particle count is
// also used as the emitter's capacity, so the whole fill fits exactly.
struct DepositSpec {
  int particles = 40;
  int gold = 3;
  float removeDistance = 0.3f;
  float maxSpeed = 10;
  float distanceToShow = 2;
};

// A 2 x 1 pocket at (0, 0): the solver's object is the oil system; three walls and a lid hold it.
std::string DepositJson(const DepositSpec& d) {
  // The inner faces of the walls are at x -1 and 1, and those of floor and lid at y -0.5 and 0.5.
  // The 1.6 x 0.6 birth box leaves 0.2 free on each side, so no particle starts inside a wall.
  // Doubled braces are fmt's escape for a single one, and the placeholders are numbered because
  // {0} is used twice.
  return fmt::format(R"({{ "name": "Deposit", "id": "dep", "position": [0, 0, 0],
  "components": [
    {{ "type": "OilDeposit", "_id": 4, "_itemsWeights": {{"Oil": 30, "RawGold": 2}}, "_fluidActor": "#emitter",
       "_particlesCount": {0}, "_goldParticlesCount": {1}, "_distancePartsForRemove": {2}, "_maxSpeed": {3},
       "_goldParticlesController": "#gold", "_disableOilSystemController": "#dep",
       "_wallColliders": ["#left", "#right", "#floor", "#lid"], "_triggerCollider": "#dep", "_bottomPoint": "#bottom" }},
    {{ "type": "DisableOilSystemController", "_oilSystemHolder": "#system", "_customFluidEmitter": "#emitter",
       "_distanceToShow": {4} }},
    {{ "type": "BoxCollider", "isTrigger": true, "size": [2, 1, 1] }}
  ],
  "children": [
    {{ "name": "Oil System", "id": "system",
       "components": [ {{ "type": "FluidSolver", "gravity": [0, -4], "allowSleep": false }} ],
       "children": [
         {{ "name": "Emitter", "id": "emitter", "position": [0, 0, 0],
            "components": [ {{ "type": "CustomFluidEmitter", "capacity": {0}, "speed": 0, "emitterShapes": ["#shape"] }} ],
            "children": [ {{ "name": "Shape", "id": "shape",
                            "components": [ {{ "type": "FluidEmitterShapeBox", "size": [1.6, 0.6] }} ] }} ] }},
         {{ "name": "Left", "id": "left", "position": [-1.2, 0, 0], "components": [ {{ "type": "FluidCollider2D", "size": [0.4, 1.4] }} ] }},
         {{ "name": "Right", "id": "right", "position": [1.2, 0, 0], "components": [ {{ "type": "FluidCollider2D", "size": [0.4, 1.4] }} ] }},
         {{ "name": "Floor", "id": "floor", "position": [0, -0.7, 0], "components": [ {{ "type": "FluidCollider2D", "size": [2.8, 0.4] }} ] }},
         {{ "name": "Lid", "id": "lid", "position": [0, 0.7, 0], "components": [ {{ "type": "FluidCollider2D", "size": [2.8, 0.4] }} ] }}
       ] }},
    {{ "name": "Bottom", "id": "bottom", "position": [0, -0.45, 0] }},
    {{ "name": "Gold", "id": "gold",
       "components": [ {{ "type": "GoldParticlesController", "_goldPrefab": "Test/GoldPiece", "_goldPartsHolder": "#gold",
                          "_goldSpawnPoints": ["#g0", "#g1"], "_suckTime": 0.4 }} ],
       "children": [ {{ "name": "G0", "id": "g0", "position": [-0.5, -0.2, 0] }}, {{ "name": "G1", "id": "g1", "position": [0.5, -0.2, 0] }} ] }}
  ] }})",
                     d.particles, d.gold, d.removeDistance, d.maxSpeed, d.distanceToShow);
}

// The engine is declared after the folder and is therefore destroyed first. All the raw pointers
// belong to objects in the scene; once the deposit destroys itself, deposit, solver and emitter
// must not be used any more.
class OilDepositTest : public ::testing::Test {
 protected:
  test::TempDir assets;
  std::unique_ptr<test::EngineFixture> fx;
  OilDeposit* deposit = nullptr;
  wc::FluidSolver* solver = nullptr;
  CustomFluidEmitter* emitter = nullptr;
  Manipulator* arm = nullptr;
  wc::Transform* intake = nullptr;

  // Builds the scene up to the moment before the first frame. The fill and the gold come with that
  // frame, so a test that needs particles runs Frames(1) first.
  void Make(const DepositSpec& d = {}) {
    assets.Write("Resources/Test/Deposit.json", DepositJson(d));
    assets.Write("Resources/Test/GoldPiece.json", R"({ "name": "Gold Piece", "components": [ { "type": "FluidGold" } ] })");
    fx = std::make_unique<test::EngineFixture>(assets.Path(), false);
    fx->engine().AddModule(std::make_unique<wc::FluidModule>());
    wc::Random::InitState(5);
    deposit = wc::TemplateRef<OilDeposit>("Test/Deposit").Instantiate();
    ASSERT_NE(deposit, nullptr);
    // The arm is only a position here; its intake hangs 0.95 below it.
    wc::GameObject& a = fx->engine().CreateObject("Arm");
    // With the intake 0.95 lower it ends at y -0.45, just above the pocket's floor and level with
    // the deposit's bottom point.
    a.transform().SetPosition({0, 0.5f, 0});
    arm = &a.AddComponent<Manipulator>();
    intake = &fx->engine().CreateObject("Intake", &a.transform()).transform();
    intake->SetLocalPosition({0, -0.95f, 0});
    solver = deposit->GetComponentInChildren<wc::FluidSolver>();
    emitter = deposit->FluidActor();
    ASSERT_TRUE(solver && emitter);
    // The arm has to exist by now, because the deposit is given it here; the visibility test later
    // moves this same arm to make it near or far.
    deposit->Initialize(arm);
  }
  // Looked up at each call and not stored, so it is valid only while the deposit exists.
  GoldParticlesController* Gold() const { return deposit->GetComponentInChildren<GoldParticlesController>(); }
  // Puts the emitter's particle `index` at a world position, at rest.
  void Place(int index, Vec3 world) {
    // Removing particles reorders solverIndices, so the slot is looked up at the moment of use.
    const size_t slot = size_t(emitter->solverIndices[size_t(index)]);
    // The solver's arrays hold positions in its own space, so the world position has to be
    // converted before it is written.
    solver->positions[slot] = Vec4(solver->transform().InverseTransformPoint(world), 0);
    // The velocity left from the fill is cleared, so that what is measured later comes from the
    // pull alone.
    solver->velocities[slot] = Vec4(0);
  }
  Vec3 VelocityOf(int index) const { return Vec3(solver->velocities[size_t(emitter->solverIndices[size_t(index)])]); }
};

TEST_F(OilDepositTest, StartingFillsThePocketInOneFrameAndPlacesTheGoldAtItsSpawnPoints) {
  Make({.particles = 40, .gold = 3});
  fx->Frames(1);
  EXPECT_EQ(emitter->activeParticleCount(), 40);
  // The list is optional: it has a value only once gold was placed, which the test without gold
  // checks from the other side.
  ASSERT_TRUE(Gold()->SpawnedGolds().has_value());
  ASSERT_EQ(Gold()->SpawnedGolds()->size(), 3u);
  for (const auto& g : *Gold()->SpawnedGolds()) {
    ASSERT_TRUE(g);
    // Three pieces share two spawn points at x -0.5 and 0.5, so at least one point is used twice;
    // the test accepts either point for each piece.
    const float x = g->transform().position().x;
    EXPECT_TRUE(std::abs(x - 0.5f) < 1e-4f || std::abs(x + 0.5f) < 1e-4f) << "at a spawn point, x " << x;
    EXPECT_EQ(g->transform().parent(), &Gold()->transform()) << "under the holder";
  }
  fx->Seconds(1.5);
  EXPECT_EQ(emitter->activeParticleCount(), 40) << "the walls hold the oil";
  EXPECT_EQ(deposit->OilBottomPosition(), Vec3(0, -0.45f, 0));
}

TEST_F(OilDepositTest, WithoutGoldNoListIsMadeAndSuckingSendsNothingFlying) {
  Make({.gold = 0});
  fx->Frames(1);
  EXPECT_FALSE(Gold()->SpawnedGolds().has_value());
  // Sucking must cope with a missing list: it neither creates one nor fails because of it.
  deposit->SuckOut(intake);
  fx->Frames(2);
  EXPECT_FALSE(Gold()->SpawnedGolds().has_value());
}

TEST_F(OilDepositTest, SuckingOpensThePocketAndPullsEachParticleByItsDistanceClamped) {
  // The low maximum speed brings the upper clamp down to 2.5, so a particle 4 away reaches it
  // while one 1.8 away stays between the clamps.
  Make({.particles = 5, .gold = 0, .removeDistance = 0.3f, .maxSpeed = 2.5f});
  fx->Frames(1);
  const Vec3 at = intake->position();
  struct Case {
    const char* what;
    Vec3 offset;      // from the intake
    bool removed;
    float factor;     // the pull factor k (speed = frame time x max speed x k)
  };
  // A frame lasts 1/30 s, so the expected speeds are 1/30 x 2.5 x 1.3 = 0.108, x 1.8 = 0.15 and x
  // 2.5 = 0.208. The first row shows that the removal distance itself still counts as reached. The
  // last lies 3 in front but has an x-y distance of 0.
  const Case cases[] = {
      {"exactly at the removal distance", {0.3f, 0, 0}, true, 0},
      {"0.5 away: the lower clamp 1.3, not 0.5", {0, 0.5f, 0}, false, 1.3f},
      {"1.8 away: its own distance", {-1.8f, 0, 0}, false, 1.8f},
      {"4 away: the upper clamp, the max speed", {0, 4, 0}, false, 2.5f},
      {"in front of the intake by z only: removed (x-y distance)", {0, 0, 3}, true, 0},
  };
  // Done after the first frame, because that frame makes the particles; placed earlier, there
  // would be nothing to move.
  for (int i = 0; i < 5; ++i) Place(i, at + cases[i].offset);
  deposit->SuckOut(intake);
  EXPECT_FALSE(deposit->GetComponent<wc::Collider>()->enabled()) << "the trigger";
  for (auto* wall : deposit->gameObject().GetComponentsInChildren<wc::FluidCollider2D>(true)) EXPECT_FALSE(wall->enabled());

  // The solver is held still, so what the frame leaves in the arrays is what the pull wrote.
  solver->SetEnabled(false);
  const float dt = 1.0f / 30.0f;
  fx->Frames(1, dt);
  // Two of the five rows are removals, which leaves three. This count is the check on the removed
  // rows, since the loop below skips them.
  EXPECT_EQ(emitter->activeParticleCount(), 3);
  EXPECT_TRUE(deposit->IsSucking());
  // Removal swaps the last active particles into the freed indices: find each survivor by place.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.removed) continue;
    bool found = false;
    for (int k = 0; k < emitter->activeParticleCount(); ++k) {
      const size_t slot = size_t(emitter->solverIndices[size_t(k)]);
      const Vec3 p = Vec3(solver->positions[slot]);
      // The survivors are told apart by position, which works because the rows' offsets differ by
      // far more than the tolerance and the stopped solver has not moved them.
      if (glm::length(p - (at + c.offset)) > 1e-4f) continue;
      found = true;
      // The direction is taken in the x-y plane, so the particle's z is dropped before
      // normalising.
      const Vec3 expected = glm::normalize(at - Vec3(p.x, p.y, 0)) * (dt * 2.5f * c.factor);
      EXPECT_NEAR(glm::length(Vec3(solver->velocities[slot]) - expected), 0, 1e-5f);
      EXPECT_EQ(solver->velocities[slot].w, 0);
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(OilDepositTest, TheFrameAfterTheLastParticleTheEventIsRaisedOnceInOrderAndTheDepositGoes) {
  Make({.particles = 3, .gold = 2, .removeDistance = 0.3f});
  fx->Frames(1);
  // The counter sits on the deposit's own object and is destroyed with it, so it may be read
  // inside the listeners but not after the last particle's event.
  CollectedOilCounter* counter = &deposit->gameObject().AddComponent<CollectedOilCounter>();
  // Starts the visit's table before goods are added to it.
  counter->Reset();
  std::vector<std::string> heard;
  // The interior subscribes when it loads, the pump when it docks: the goods are counted first.
  auto interior = deposit->AllParticlesSucked.Subscribe([&](OilDeposit* d) {
    heard.push_back("interior");
    counter->AddItems(d->ItemsWeights());
  });
  auto pump = deposit->AllParticlesSucked.Subscribe([&](OilDeposit*) {
    heard.push_back("pump");
    EXPECT_EQ(counter->ItemsWeights()->at(ItemType::Oil), 30) << "credited before the pump swaps back";
  });
  // The reference turns false when the deposit is destroyed, which a raw pointer couldn't tell.
  wc::Ref<OilDeposit> ref(deposit);
  // The three lie 0, 0.1 and 0.2 from the intake, all within the removal distance of 0.3, so a
  // single frame takes them all. It also covers removing several particles in one pass while the
  // indices are being exchanged.
  for (int i = 0; i < 3; ++i) Place(i, intake->position() + Vec3(0.1f * float(i), 0, 0));
  deposit->SuckOut(intake);
  deposit->SuckOut(intake);  // a second docking changes nothing
  fx->Frames(1);
  // The emitter may still be read here, because the deposit is destroyed only in the frame that
  // raises the event.
  EXPECT_EQ(emitter->activeParticleCount(), 0) << "all removed in one frame";
  EXPECT_TRUE(heard.empty()) << "the event waits for the next frame";
  EXPECT_TRUE(ref);
  fx->Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"interior", "pump"}));
  EXPECT_FALSE(ref) << "destroyed";
  // Further frames show that the event isn't repeated after the deposit is gone.
  fx->Frames(3);
  EXPECT_EQ(heard.size(), 2u) << "once";
}

TEST_F(OilDepositTest, TheGoldFliesIntoTheIntakeAndIsGoneWhenItArrives) {
  Make({.particles = 40, .gold = 4});
  fx->Frames(1);
  ASSERT_EQ(Gold()->SpawnedGolds()->size(), 4u);
  // The test keeps its own references, because the controller takes the pieces out of its list as
  // they arrive. Each reference turns false when its piece is destroyed.
  std::vector<wc::Ref<FluidGold>> pieces(Gold()->SpawnedGolds()->begin(), Gold()->SpawnedGolds()->end());
  deposit->SuckOut(intake);
  // Half of the 0.4 s flight: the squash is over, but no piece has arrived yet.
  fx->Seconds(0.2);
  for (auto& g : pieces) {
    ASSERT_TRUE(g) << "still flying";
    EXPECT_NEAR(g->transform().localScale().x, 0.3f, 1e-4f) << "squashed in 0.1 s";
  }
  fx->Seconds(0.3);
  for (auto& g : pieces) EXPECT_FALSE(g) << "destroyed on arrival after 0.4 s";
  // The list still exists and is empty, unlike in a deposit without gold, where there is no list
  // at all.
  EXPECT_TRUE(Gold()->SpawnedGolds()->empty());
}

TEST_F(OilDepositTest, TheOilStaysShownUntilTheFillIsOverThenHidesWhileTheArmIsFarAbove) {
  Make({.distanceToShow = 2});
  auto* sw = deposit->GetComponent<DisableOilSystemController>();
  wc::GameObject& system = solver->gameObject();
  // Far enough to hide the oil from the start, so only the running fill can be what keeps it shown
  // in the first checks.
  arm->transform().SetPosition({0, 5, 0});  // 5 above: far
  fx->Frames(1);
  // With the frame before it the time is still under the fill's second; the 0.4 s below carries it
  // past. Hiding earlier would switch the solver off before the oil has settled.
  fx->Seconds(0.8);
  EXPECT_TRUE(system.activeSelf()) << "shown while the fill's second runs";
  EXPECT_FALSE(sw->IsHidden());
  fx->Seconds(0.4);
  EXPECT_TRUE(emitter->IsAllParticlesSpawned());
  EXPECT_FALSE(system.activeSelf()) << "hidden once the fill is over";
  EXPECT_EQ(emitter->activeParticleCount(), 40) << "the particles stay while hidden";
  // The deposit is at y 0, so the arm is exactly 2 above it. The limit itself counts as near, and
  // the oil returns within one frame.
  arm->transform().SetPosition({0, 2, 0});  // exactly the distance: near
  fx->Frames(1);
  EXPECT_TRUE(system.activeSelf());
  // The arm is 3 away, more than the limit of 2, yet the oil stays shown: the height above the
  // deposit counts with its sign, not as a plain distance.
  arm->transform().SetPosition({0, -3, 0});  // below: always near
  fx->Frames(1);
  EXPECT_TRUE(system.activeSelf());
}

TEST(SideWallMover, TheWallSlidesOutAndBackForEver) {
  test::TempDir assets;
  assets.Write("Resources/Test/Wall.json", R"({ "name": "Pocket", "components": [ { "type": "SideWallMover",
    "_wallTransform": "#wall", "_movementTime": 0.5, "_moveDistance": 0.3 } ],
    "children": [ { "name": "Wall", "id": "wall", "position": [1, 2, 0] } ] })");
  test::EngineFixture fx(assets.Path(), false);
  wc::GameObject* root = wc::TemplateRef<>("Test/Wall").Instantiate();
  wc::Transform* wall = &root->transform().GetChild(0);
  // The movement starts with the first frame; the marks below are counted from there.
  fx.Frames(1);
  const float dt = 1.0f / 30.0f;
  struct At {
    int frames;
    float x;
  };
  // Legs of 15 frames: out at 15, back at 30, out again at 45.
  const At marks[] = {{15, 1.3f}, {15, 1.0f}, {8, 1.16f}, {7, 1.3f}, {15, 1.0f}};
  // The frame counts add up: the checks fall at frames 15, 30, 38, 45 and 60. At 38 the wall is 8
  // of 15 frames into its second way out, so it has moved 0.3 x 8 / 15 = 0.16.
  for (const At& m : marks) {
    fx.Frames(m.frames, dt);
    // One frame moves the wall by 0.3 / 15 = 0.02, so the tolerance allows for being one frame
    // early or late.
    EXPECT_NEAR(wall->position().x, m.x, 0.021f);
    EXPECT_EQ(wall->position().y, 2);
  }
  // The movement has no end of its own, so it is still under way when its object is destroyed; the
  // frames after that run without the wall.
  wc::Destroy(*root);
  fx.Frames(2);
}

TEST(CollectedOilCounter, TwoDepositsOfOneVisitSumByKindAndAResetStartsANewTable) {
  test::EngineFixture fx(test::RealAssets(), false);
  wc::GameObject& go = fx.engine().CreateObject("Counter");
  auto* counter = &go.AddComponent<CollectedOilCounter>();
  counter->AddItems({{ItemType::Oil, 30}});
  // Oil is already in the table and grows to 30 + 20 = 50, while gold is new and gets its own
  // entry.
  counter->AddItems({{ItemType::Oil, 20}, {ItemType::RawGold, 5}});
  EXPECT_EQ(*counter->ItemsWeights(), (GoodsTable{{ItemType::Oil, 50}, {ItemType::RawGold, 5}}));
  // Holding the shared pointer keeps the old table alive. Reset must put a new table in its place;
  // clearing the shared one would also empty what the last visit's holder sees.
  std::shared_ptr<GoodsTable> lastVisit = counter->ItemsWeights();
  counter->Reset();
  EXPECT_TRUE(counter->ItemsWeights()->empty());
  EXPECT_EQ(lastVisit->at(ItemType::Oil), 50) << "the last visit's table is left as it was";
}

TEST(MinesOilDepositsObserver, AnEmptiedMineIsReportedOnEveryLeavingOnlyWhereTheLevelOffersIt) {
  // Runs the same steps on a level with the option and on one without, so the only difference in
  // the result comes from _canToSendEvent.
  for (bool offers : {true, false}) {
    SCOPED_TRACE(offers ? "the level offers the location change" : "it does not");
    test::TempDir assets;
    // fmt writes a bool as true or false, which is also how JSON spells it, so the flag can be
    // pasted in without quotes.
    assets.Write("Resources/Test/Level.json", fmt::format(R"({{ "name": "Level", "children": [
      {{ "name": "Mining", "id": "mining", "components": [ {{ "type": "MiningSystem", "_destructibleMinesController": "#mines" }} ] }},
      {{ "name": "Mines", "id": "mines", "components": [ {{ "type": "DestructibleMinesController", "_miningSystem": "#mining",
         "_destructibleMinesPrefabs": [] }} ] }},
      {{ "name": "Observer", "components": [ {{ "type": "MinesOilDepositsObserver", "_canToSendEvent": {} }} ] }} ] }})",
                                                          offers));
    test::EngineFixture fx(assets.Path(), false);
    wc::GameObject* level = wc::TemplateRef<>("Test/Level").Instantiate();
    ASSERT_NE(level, nullptr);
    auto* mining = level->GetComponentInChildren<MiningSystem>();
    auto* observer = level->GetComponentInChildren<MinesOilDepositsObserver>();
    ASSERT_TRUE(mining && observer && mining->DestructibleMinesController());
    // Gives the observer the mining system whose events it listens to, so it must come before the
    // first Invoke.
    observer->Construct(mining);
    int raised = 0;
    auto sub = observer->AllOilDepositsEnded.Subscribe([&] { ++raised; });
    mining->Deactivated.Invoke();
    EXPECT_EQ(raised, 0) << "no mine emptied yet";
    // The emptied mine is only remembered at this point. The observer raises its own event when
    // mining mode is left, and the memory isn't cleared by that: two leavings give two reports.
    mining->DestructibleMinesController()->AllOilDepositsEnded.Invoke();
    EXPECT_EQ(raised, 0) << "told when mining mode ends";
    mining->Deactivated.Invoke();
    mining->Deactivated.Invoke();
    EXPECT_EQ(raised, offers ? 2 : 0) << "every leaving from then on";
    // The frame after the call lets the destruction take place. The mining system lives on, so its
    // next event would reach a subscription that had not ended and raise the count to 3.
    wc::Destroy(observer->gameObject());
    fx.Frames(1);
    mining->Deactivated.Invoke();
    EXPECT_EQ(raised, offers ? 2 : 0) << "a destroyed observer has let go";
  }
}

}  // namespace
}  // namespace wildcat
