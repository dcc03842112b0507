// The oil factory on the fixture (takes of 5 every 0.5 s, a unit of 2 per 1 s into a tank of 10):
// who the intake serves, when, and what becomes of each unit.
#include "engine/render/ParticleSystem.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/FactoryLogic/Oil/FactoryOilKeeper.h"
#include "game/FactoryLogic/Oil/OilCollector.h"
#include "game/FactoryLogic/Oil/OilConverter.h"
#include "tests/game/Factory/TradeFixture.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

// The tests drive the oil chain from intake through converter to tank by entering and leaving the
// intake zone directly, advancing the fixture's clock and reading the state at each stage. The oil
// given comes from the inventory behind the car's giver, and each take raises OilCollected, which
// the fixture counts in `collected`. The world is declared first because the members after it
// refer to objects created inside its engine, and the subscription comes after the counter and
// intake it uses. Check times sit slightly before or after a due moment, so frame rounding does
// not decide the result.
class OilFactoryTest : public ::testing::Test {
 protected:
  test::TradeWorld w;
  wc::GameObject& root = w.Make("Test/Factory");
  Factory& factory = *root.GetComponent<Factory>();
  OilConverter& converter = *root.GetComponent<OilConverter>();
  FactoryOilKeeper& tank = *factory.OilKeeper();
  OilCollector& intake = *factory.OilCollector();
  TriggerObserver& zone = test::TradeWorld::ZoneOf(root, "Intake");
  wc::ParticleSystem& smoke = *root.transform().Find("Smoke")->gameObject().GetComponent<wc::ParticleSystem>();
  int collected = 0;
  wc::Subscription collectedSub = intake.OilCollected.Subscribe([this] { ++collected; });
};

TEST_F(OilFactoryTest, TheIntakeServesTheLastGiverInAndAnyGiverLeavingStopsIt) {
  wc::GameObject& hero = w.Car({-5, 0, 0});
  w.Hold(ItemType::Oil, 50);
  // The worker is built with Make because Car would wire its giver to the shared progress, and the
  // two loads could not be told apart.
  wc::GameObject& worker = w.Make("Test/Car", {-5, 0, 1});
  InventoryData workerLoad;
  workerLoad.SetMaxValue(100);
  workerLoad.AddItem(Item(ItemType::Oil, 50, true));
  worker.GetComponent<ItemsGiver>()->Initialize(workerLoad);

  w.Enter(zone, hero);
  w.Enter(zone, worker);
  // Takes fall due at 0.5 and 1.0 s, so the worker goes from 50 to 40 while the hero keeps 50.
  w.fx.Seconds(1.05);
  EXPECT_EQ(w.Held(ItemType::Oil), 50) << "the first in is not served once another entered";
  EXPECT_EQ(workerLoad.GetItemWeight(ItemType::Oil), 40) << "the last in is served, 5 every 0.5 s";
  w.Leave(zone, hero);
  // The worker has not left, yet three take periods pass without its load changing.
  w.fx.Seconds(1.5);
  EXPECT_EQ(workerLoad.GetItemWeight(ItemType::Oil), 40) << "the first to leave stops the intake for both";
  EXPECT_EQ(intake.CurrentGiver(), nullptr);
  w.Enter(zone, hero);
  w.fx.Seconds(0.55);
  EXPECT_EQ(w.Held(ItemType::Oil), 45) << "until a giver enters again";
}

TEST_F(OilFactoryTest, TheTimerHoldsWhileNobodyIsInTheZone) {
  wc::GameObject& car = w.Car({-5, 0, 0});
  w.Hold(ItemType::Oil, 20);
  w.Enter(zone, car);
  // Stops short of the first take at 0.5 s, leaving a part-filled timer to observe.
  w.fx.Seconds(0.3);
  w.Leave(zone, car);
  w.fx.Seconds(3);
  EXPECT_EQ(collected, 0);
  EXPECT_NEAR(intake.CurrentDelay(), 0.3f, 0.02f) << "neither advanced nor reset while the zone was empty";
  w.Enter(zone, car);
  // 0.3 + 0.15 = 0.45 is still under 0.5; the next 0.1 s brings it to about 0.55 and triggers the
  // take.
  w.fx.Seconds(0.15);
  EXPECT_EQ(collected, 0);
  w.fx.Seconds(0.1);
  EXPECT_EQ(collected, 1) << "served when the timer, going on from 0.3, reaches 0.5";
  EXPECT_EQ(w.Held(ItemType::Oil), 15);
}

// The unit does not scale with the weight taken: 3 of oil empties the giver and yields the same 2
// in the tank as a full take of 5.
TEST_F(OilFactoryTest, AGiverWithLessThanOneTakeGivesAllAndStillMakesAWholeUnit) {
  wc::GameObject& car = w.Car({-5, 0, 0});
  w.Hold(ItemType::Oil, 3);
  w.Enter(zone, car);
  w.fx.Seconds(0.55);
  EXPECT_EQ(w.Held(ItemType::Oil), 0);
  EXPECT_EQ(collected, 1);
  EXPECT_EQ(converter.QueuedUnits(), 1);
  w.fx.Seconds(2);
  EXPECT_EQ(collected, 1) << "nothing left to take: no more units";
  EXPECT_FLOAT_EQ(tank.OilCount(), 2) << "one whole unit of product";
}

TEST_F(OilFactoryTest, ADropFliesToALandingPointAndTheUnitCountsAtOnce) {
  wc::GameObject& car = w.Car({-5, 0, 0});
  // Exactly one take, so no second drop can blur the renderer counts below.
  w.Hold(ItemType::Oil, 5);
  w.Enter(zone, car);
  // Counted before time moves, so a drop view shows up as a rise over this number.
  size_t before = wc::Engine::Get().FindObjectsOfType<wc::MeshRenderer>().size();
  w.fx.Seconds(0.5);
  EXPECT_EQ(collected, 1) << "raised without waiting for the flight";
  EXPECT_GT(wc::Engine::Get().FindObjectsOfType<wc::MeshRenderer>().size(), before) << "a drop view is on its way";
  // The flight lasts 0.3 s, so a drop launched at 0.5 s has landed by 0.95 s.
  w.fx.Seconds(0.45);
  EXPECT_EQ(wc::Engine::Get().FindObjectsOfType<wc::MeshRenderer>().size(), before) << "and gone once landed";
}

TEST_F(OilFactoryTest, UnitsWaitingAreConvertedOnePerSecondUnderOneUnbrokenPuffOfSmoke) {
  wc::GameObject& car = w.Car({-5, 0, 0});
  w.Hold(ItemType::Oil, 15);
  w.Enter(zone, car);
  // Units arrive at 0.5, 1.0 and 1.5 s; the first becomes product at 1.5 s, the others one
  // second after the one before. The smoke's cycle clock runs on from the first unit: a stop and
  // a restart in between would set it back.
  struct Check {
    double at;
    float tank;
  };
  // Below any cycle time, so a first reading of zero still counts as progress.
  float lastCycle = -1;
  for (Check c : {Check{1.45, 0}, Check{1.55, 2}, Check{2.45, 2}, Check{2.55, 4}, Check{3.45, 4}, Check{3.55, 6}}) {
    while (wc::Engine::Get().time().time < c.at) {
      w.fx.Frames(1);
      // Skips only the smoke checks, for frames before the first unit or with an empty queue; the
      // tank is still checked after the loop.
      if (wc::Engine::Get().time().time < 0.5 || converter.QueuedUnits() == 0) continue;
      EXPECT_TRUE(smoke.isEmitting()) << "at " << wc::Engine::Get().time().time;
      // The fixture gives the smoke a duration of 100 s, so within this test its clock has no
      // natural wrap that could look like a restart.
      EXPECT_GT(smoke.time(), lastCycle) << "the smoke restarted at " << wc::Engine::Get().time().time;
      lastCycle = smoke.time();
    }
    EXPECT_FLOAT_EQ(tank.OilCount(), c.tank) << "at " << c.at;
  }
  EXPECT_EQ(converter.QueuedUnits(), 0);
  EXPECT_FALSE(smoke.isEmitting()) << "and stops with the last conversion";
}

TEST_F(OilFactoryTest, TheTankIsCappedAndItsDisplayReadsExactlyEmptyAndFull) {
  w.fx.Frames(1);
  EXPECT_EQ(tank.DisplayedLevel(), 0.0f);
  struct Step {
    int adds;
    float oil;
    float shown;
  };
  // The steps build on each other: one unit gives 2 of 10, three more give 8, the next fills the
  // tank, and the last changes nothing.
  for (Step s : {Step{1, 2, 0.2f}, Step{3, 8, 0.8f}, Step{1, 10, 1.0f}, Step{1, 10, 1.0f}}) {
    for (int i = 0; i < s.adds; ++i) tank.AddOil();
    EXPECT_FLOAT_EQ(tank.OilCount(), s.oil);
    EXPECT_FLOAT_EQ(tank.DisplayedLevel(), s.shown);
  }
  EXPECT_EQ(tank.DisplayedLevel(), 1.0f) << "a unit into a full tank is lost";
  factory.DecreaseOil(0.5f);
  EXPECT_FLOAT_EQ(tank.OilCount(), 9.5f);
  EXPECT_TRUE(factory.ExistOil());
  // Asking for more than the 9.5 left stops at zero instead of going negative.
  factory.DecreaseOil(100);
  EXPECT_EQ(tank.OilCount(), 0.0f);
  EXPECT_EQ(tank.DisplayedLevel(), 0.0f);
  EXPECT_FALSE(factory.ExistOil());
}

TEST_F(OilFactoryTest, TheWaysInAndOutAreTakenOnceAtStart) {
  // Moved before the first frame, so the points taken at start include the offset: In0 at (0, 0,
  // 10) becomes (100, 0, 10).
  root.transform().SetPosition({100, 0, 0});
  w.fx.Frames(1);
  ASSERT_EQ(factory.VisitPathPositions().size(), 3u);
  EXPECT_EQ(factory.VisitPathPositions()[0], wc::Vec3(100, 0, 10));
  EXPECT_EQ(factory.VisitPathPositions()[2], wc::Vec3(100, 0, 4));
  EXPECT_EQ(factory.ExitPathPositions().back(), wc::Vec3(106, 0, 4));
  root.transform().SetPosition({0, 0, 0});
  w.fx.Frames(1);
  EXPECT_EQ(factory.VisitPathPositions()[0], wc::Vec3(100, 0, 10)) << "later moves are not seen";
  // Compared by address: this is the intake's own transform, not a position copied at start like
  // the paths.
  EXPECT_EQ(factory.CollectOilPoint(), &root.transform().Find("Intake")->gameObject().transform());
}

}  // namespace
}  // namespace wildcat
