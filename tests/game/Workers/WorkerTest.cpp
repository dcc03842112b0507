// The worker on his real template, walking under real physics between a real mine's mouth, a
// factory and his base: hiring him, his three states and their hand-overs, what he picks up and
// what he leaves, and arrival judged on the ground.
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/scene/Engine.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/FactoryLogic/Oil/OilCollector.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/ItemsLogic/ICollectableItem.h"
#include "game/MinesLogic/Mine.h"
#include "game/Player/Hero.h"
#include "game/WorkersLogic/WorkersSystem.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wildcat {
namespace {

// The members build the scene in the order they are declared: the mine reads the config and the
// progress, so both must stand before it, and all of them need the engine. A test then calls
// Assemble, hires the worker through the progress and follows his states frame by frame. Physics
// is a real module here, since drops have to land and the intake has to notice him as he walks.
class WorkerTest : public ::testing::Test {
 protected:
  test::EngineFixture fx;
  wc::Engine& e = fx.engine();
  wc::PhysicsWorld& physics = e.AddModule(std::make_unique<wc::PhysicsWorld>());
  std::shared_ptr<UpgradesConfig> config = e.resources().Load<UpgradesConfig>("Configs/UpgradesConfig");
  PlayerProgress progress{"Level1", *config};
  // The base at the origin, the mine 16 m north, the factory 12 m east.
  Mine& mine = MakeMine({0, 0, 16});
  Factory& factory = *wc::TemplateRef<Factory>("Factories/Factory1").Instantiate({12, 0, 0});
  WorkersSystem& system = *wc::TemplateRef<WorkersSystem>("WorkersSystem/WorkersSystem").Instantiate({0, 0, 0});
  Worker& worker = *system.Worker();
  std::vector<std::string> states;  // each change of state, as the dump names them

  Mine& MakeMine(wc::Vec3 at) {
    Mine& m = *wc::TemplateRef<Mine>("Mines/Mine1").Instantiate(at);
    m.Construct(config);
    for (auto* r : m.gameObject().GetComponentsInChildren<ISavedProgressReader>()) r->LoadProgress(progress);
    return m;
  }
  // Level assembly's order: made, constructed, then the progress read.
  void Assemble() {
    system.Construct({&mine}, {&factory});
    for (auto* r : system.gameObject().GetComponentsInChildren<ISavedProgressReader>()) r->LoadProgress(progress);
  }
  // Names the active state by comparing it with the machine's own state objects. It says "none" as
  // long as there is no machine or no state has been entered.
  std::string State() {
    WorkerStateMachine* m = worker.AIHandler()->StateMachine();
    IExitableState* s = m ? m->ActiveState() : nullptr;
    if (!s) return "none";
    if (s == m->GetState<ItemsCollectingState>()) return "collecting";
    if (s == m->GetState<GiveItemsState>()) return "giving";
    if (s == m->GetState<ReturnToBaseState>()) return "returning";
    return "?";
  }
  // Runs frames, noting each change of state, until `until` is seen or the time runs out.
  bool RunUntil(const std::string& until, double seconds) {
    // The state is read after each frame of 1/30 s, so one that came and went within a single
    // frame would be missed. The list is kept between calls and repeats are folded, so at the end
    // it tells the whole trip.
    for (double t = 0; t < seconds; t += 1.0 / 30) {
      fx.Frames(1);
      std::string s = State();
      if (states.empty() || states.back() != s) states.push_back(s);
      if (s == until) return true;
    }
    return false;
  }
  InventoryData& Load() { return worker.ItemsCollector()->Inventory(); }
  // Leaves the height out, as the worker's own arrival does.
  float GroundDistance(wc::Vec3 a, wc::Vec3 b) { return glm::length(wc::Vec2(a.x - b.x, a.z - b.z)); }
  void Hire() {
    // The purchase is made on the progress alone; the system has to hear of it from there.
    progress.WorkersData.Buy();
  }
};

TEST_F(WorkerTest, UntilHiredTheZoneStandsAndTheWorkerIsAway) {
  Assemble();
  fx.Frames(1);
  EXPECT_FALSE(worker.gameObject().activeSelf());
  EXPECT_TRUE(system.HireZone()->gameObject().activeInHierarchy());
  EXPECT_EQ(State(), "none");
}

TEST_F(WorkerTest, HiringWithTheCarInTheZoneEndsItsVisitAndStartsTheWorkerAtOnce) {
  Assemble();
  auto& car = e.CreateObject("car");
  car.AddComponent<Hero>();
  car.AddComponent<wc::BoxCollider>();
  int entered = 0, exited = 0;
  auto a = system.Entered.Subscribe([&] { ++entered; });
  auto b = system.Exited.Subscribe([&] { ++exited; });
  fx.Frames(1);
  // The car is not driven in: its collider is handed to the zone's trigger, and the wait below
  // lets the entry complete.
  system.HireZone()->GetComponentInChildren<TriggerObserver>()->OnTriggerEnter(*car.GetComponent<wc::Collider>());
  fx.Seconds(1.5);
  ASSERT_EQ(entered, 1) << "the hire zone's completed entry reaches the hire panel through the system";
  Hire();
  // No frame has run since Hire, so the zone, the visit and the worker must all change within the
  // purchase itself.
  EXPECT_FALSE(system.HireZone()->gameObject().activeInHierarchy()) << "the zone is gone for good";
  EXPECT_EQ(exited, 1) << "switched off with the car in it, the zone ends the visit";
  EXPECT_TRUE(worker.gameObject().activeInHierarchy());
  EXPECT_EQ(State(), "giving") << "no goods lie at any mine: he goes to the factory at once";
}

TEST_F(WorkerTest, AWorkerBoughtEarlierStartsWithTheLevel) {
  // Set directly and before Assemble, so no purchase is announced and the system can learn of it
  // only when it reads the progress.
  progress.WorkersData.IsWorkerBought = true;
  Assemble();
  fx.Frames(1);
  EXPECT_TRUE(worker.gameObject().activeInHierarchy());
  EXPECT_FALSE(system.HireZone()->gameObject().activeInHierarchy());
  EXPECT_NE(State(), "none");
}

TEST_F(WorkerTest, WithNothingToCarryHeWalksBetweenTheFactoryAndHisBase) {
  Assemble();
  fx.Frames(1);
  Hire();
  // The factory stands 12 m off, and he has ten seconds to get there.
  ASSERT_TRUE(RunUntil("returning", 10));
  EXPECT_LE(GroundDistance(worker.transform().position(), factory.CollectOilPoint()->position()), 0.5f);
  ASSERT_TRUE(RunUntil("giving", 10)) << "back at the base he looks again, finds nothing and goes";
  EXPECT_LE(GroundDistance(worker.transform().position(), system.transform().position()), 0.5f);
  EXPECT_EQ(states, (std::vector<std::string>{"giving", "returning", "giving"}));
}

TEST_F(WorkerTest, HeCollectsAtTheMineUntilFullAndTheFactoryTakesOilFromHimAsHePasses) {
  Assemble();
  fx.Frames(1);
  mine.ItemsSpawner()->SpawnItems({{ItemType::Oil, 40}});  // eight drops of 5
  fx.Seconds(2.5);                                       // thrown out and landed
  ASSERT_EQ(mine.ItemsSpawner()->SpawnedItems().size(), 8u);
  int taken = 0;
  auto sub = factory.OilCollector()->OilCollected.Subscribe([&] { ++taken; });
  Hire();
  EXPECT_EQ(State(), "collecting");
  ASSERT_TRUE(RunUntil("giving", 20));
  // Three drops of 5 make 15, which leaves 8 - 3 = 5 at the mouth once the last one has flown to
  // him.
  EXPECT_EQ(Load().GetItemWeight(ItemType::Oil), 15) << "his capacity";
  fx.Seconds(0.5);  // the last drop's flight into him
  EXPECT_EQ(mine.ItemsSpawner()->SpawnedItems().size(), 5u) << "the rest stays at the mouth";
  ASSERT_TRUE(RunUntil("returning", 20));
  EXPECT_LE(GroundDistance(worker.transform().position(), factory.CollectOilPoint()->position()), 0.5f)
      << "he walks to the intake's point";
  fx.Seconds(1);  // out of the intake's zone again
  EXPECT_GE(taken, 1) << "the intake pulled oil from him while he was in its zone";
  // Each collected event stands for one drop of 5. How many there are depends on how long he is in
  // the zone, so the count is only held to at least one, and the load is worked out from it.
  EXPECT_EQ(Load().GetItemWeight(ItemType::Oil), 15 - 5 * taken) << "he does not wait for the rest";
  // At least one drop taken means room for 5 or more, and five drops still lie at the mine; he
  // needs both to go collecting.
  ASSERT_TRUE(RunUntil("collecting", 20)) << "with room again and oil at the mouth, back to the mine";
  EXPECT_EQ(states, (std::vector<std::string>{"collecting", "giving", "returning", "collecting"}));
}

TEST_F(WorkerTest, FullWhenHeReachesHisBaseHeGoesStraightBackToTheFactory) {
  Assemble();
  fx.Frames(1);
  Hire();
  ASSERT_TRUE(RunUntil("returning", 20));
  // On his way back, out of the intake's reach, oil comes out of the mine and his load is full by
  // the time he is home.
  fx.Seconds(1.5);
  // Oil at the mouth would send him collecting if he had room, so only the full load can explain
  // his going to the factory.
  mine.ItemsSpawner()->SpawnItems({{ItemType::Oil, 20}});
  Load().AddItem(Item(ItemType::Oil, 15, true));
  ASSERT_TRUE(RunUntil("giving", 20));
  EXPECT_LE(GroundDistance(worker.transform().position(), system.transform().position()), 0.5f)
      << "off to the factory from the base, without a walk to the mine";
  EXPECT_EQ(states, (std::vector<std::string>{"giving", "returning", "giving"}));
}

TEST_F(WorkerTest, GoodsFromAnEarlierTripStayAndHeFillsUpOnTop) {
  Assemble();
  fx.Frames(1);
  mine.ItemsSpawner()->SpawnItems({{ItemType::Oil, 40}});
  fx.Seconds(2.5);
  // 5 carried from before leaves room for 10, so he takes two drops and 8 - 2 = 6 stay.
  Load().AddItem(Item(ItemType::Oil, 5, true));
  Hire();
  ASSERT_TRUE(RunUntil("giving", 20));
  EXPECT_EQ(Load().GetItemWeight(ItemType::Oil), 15);
  fx.Seconds(0.5);
  EXPECT_EQ(mine.ItemsSpawner()->SpawnedItems().size(), 6u) << "two drops were enough";
}

TEST_F(WorkerTest, GoodsOfAKindHeLeavesAloneStayWhereTheyAre) {
  Assemble();
  fx.Frames(1);
  mine.ItemsSpawner()->SpawnItems({{ItemType::RawGold, 10}});
  fx.Seconds(2.5);
  // A copy of the list, so the count from before can be compared with the spawner's own at the
  // end.
  auto gold = mine.ItemsSpawner()->SpawnedItems();
  ASSERT_FALSE(gold.empty());
  Hire();
  EXPECT_EQ(State(), "giving") << "raw gold is not his to carry: nothing at the mine for him";
  // Gold under his feet stays there too.
  worker.ItemsCollector()->transform().Find("Pickup")->gameObject().GetComponent<TriggerObserver>()->OnTriggerEnter(
      *gold.front()->transform().gameObject().GetComponent<wc::Collider>());
  fx.Seconds(1);
  EXPECT_EQ(Load().GetCurrentWeight(), 0);
  EXPECT_EQ(mine.ItemsSpawner()->SpawnedItems().size(), gold.size());
}

TEST_F(WorkerTest, ArrivalIsJudgedOnTheGroundAndHeKeepsHisHeight) {
  Assemble();
  fx.Frames(1);
  // Switching him on without hiring keeps his states from setting targets, so the legs follow only
  // those given here.
  worker.gameObject().SetActive(true);  // his legs alone, without his machine
  WorkerMovementController& legs = *worker.MovementController();
  auto* animator = worker.transform().Find("Figure")->gameObject().GetComponent<wc::Animator>();
  int came = 0;
  auto sub = legs.Came.Subscribe([&] { ++came; });
  auto& above = e.CreateObject("above");
  // Measured in space the target is over 5 m away and he could never reach it; on the ground it is
  // 0.3 m.
  above.transform().SetPosition(worker.transform().position() + wc::Vec3(0.3f, 5, 0));
  legs.SetTarget(&above.transform());
  EXPECT_EQ(animator->GetFloat("Speed"), 1);
  fx.Frames(1);
  EXPECT_EQ(came, 1) << "0.3 m away on the ground, 5 m up: arrived";
  EXPECT_EQ(animator->GetFloat("Speed"), 0);
  fx.Frames(3);
  EXPECT_EQ(came, 1) << "said once";

  auto& far = e.CreateObject("far");
  far.transform().SetPosition({10, 3, 4});
  float height = worker.transform().position().y;
  legs.SetTarget(&far.transform());
  fx.Seconds(1);
  // Compared exactly: walking must leave the height untouched, not just close.
  EXPECT_EQ(worker.transform().position().y, height) << "he walks on the level, whatever the target's height";
  wc::Vec3 facing = worker.transform().forward();
  // Above 0.99 the cosine allows about 8 degrees between his facing and the line to the target.
  // Both are flattened to the ground, as the target lies 3 m up.
  EXPECT_GT(glm::dot(wc::Vec2(facing.x, facing.z), glm::normalize(wc::Vec2(10, 4) - wc::Vec2(0, 0.2f))), 0.99f)
      << "and faces where he goes";
  fx.Seconds(5);
  // One more than before: each target is announced once, and a new one makes him announce again.
  EXPECT_EQ(came, 2);
  EXPECT_LE(GroundDistance(worker.transform().position(), far.transform().position()), 0.45f);
}

}  // namespace
}  // namespace wildcat
