// The gold works on the fixture (takes of 5 every 0.5 s, a unit onto the line every 1 s, 2.5 s on
// the line, a pile of 2 x 2 slots): its queue's rhythm, its machines, and its pile.
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "game/FactoryLogic/Gold/GoldCollector.h"
#include "game/FactoryLogic/Gold/GoldConverter.h"
#include "game/FactoryLogic/Gold/GoldFactory.h"
#include "game/FactoryLogic/Gold/GoldFactoryActivationHandler.h"
#include "game/FactoryLogic/Gold/GoldKeeper.h"
#include "tests/game/Factory/TradeFixture.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

class GoldFactoryTest : public ::testing::Test {
 protected:
  test::TradeWorld w;
  wc::GameObject& root = w.Make("Test/GoldFactory");
  GoldFactory& works = *root.GetComponent<GoldFactory>();
  GoldConverter& converter = *works.Converter();
  GoldKeeper& pile = *works.Keeper();
  GoldFactoryActivationHandler& machines = *root.GetComponent<GoldFactoryActivationHandler>();
  TriggerObserver& zone = test::TradeWorld::ZoneOf(root, "Intake");
  wc::GameObject& car = w.Car({-5, 0, 0});

  void RunTo(double t) {
    while (wc::Engine::Get().time().time < t) w.fx.Frames(1);
  }
  std::vector<ProcessedGold*> Bars() const { return wc::Engine::Get().FindObjectsOfType<ProcessedGold>(); }
};

TEST_F(GoldFactoryTest, UnitsGoOnTheLineOnePerSecondAndComeOffAsBarsTwoAndAHalfSecondsLater) {
  w.Hold(ItemType::RawGold, 15);
  w.Enter(zone, car);
  // Units arrive at 0.5, 1.0, 1.5 s; they go on the line at 1.5, 2.5, 3.5 s and reach the pile at
  // 4.0, 5.0, 6.0 s.
  struct Check {
    double at;
    int queued, onLine, bars;
  };
  for (Check c : {Check{1.45, 2, 0, 0}, Check{1.55, 2, 1, 0}, Check{2.55, 1, 2, 0}, Check{3.55, 0, 3, 0}, Check{4.05, 0, 2, 1},
                  Check{5.05, 0, 1, 2}, Check{6.05, 0, 0, 3}}) {
    RunTo(c.at);
    EXPECT_EQ(converter.QueuedUnits(), c.queued) << "at " << c.at;
    EXPECT_EQ(converter.PiecesOnLine(), c.onLine) << "at " << c.at;
    EXPECT_EQ(converter.BarsMade(), c.bars) << "at " << c.at;
  }
  EXPECT_EQ(w.Held(ItemType::RawGold), 0);
}

TEST_F(GoldFactoryTest, TheMachinesRunFromTheFirstUnitUntilAPieceArrivesWithNothingQueued) {
  w.Hold(ItemType::RawGold, 30);
  w.Enter(zone, car);
  auto* press = root.transform().Find("Press")->gameObject().GetComponent<wc::Animator>();
  auto* sparks = root.transform().Find("Sparks")->gameObject().GetComponent<wc::ParticleSystem>();
  w.fx.Frames(2);
  EXPECT_FALSE(machines.IsActivated()) << "still before any work";
  EXPECT_FALSE(press->enabled());
  // Six units arrive by 3.0 s and go on the line at 1.5 ... 6.5 s; pieces arrive at 4.0 ... 9.0 s.
  // Until the one at 7.0 s a unit is still queued whenever a piece arrives.
  float belt = machines.BeltOffset();
  while (wc::Engine::Get().time().time < 6.95) {
    w.fx.Frames(1);
    double t = wc::Engine::Get().time().time;
    if (t < 0.55) continue;
    ASSERT_TRUE(machines.IsActivated()) << "stopped at " << t;
    EXPECT_TRUE(press->enabled());
    EXPECT_TRUE(sparks->isEmitting());
    EXPECT_GT(machines.BeltOffset(), belt) << "the belt scrolls at " << t;
    belt = machines.BeltOffset();
  }
  RunTo(7.05);
  EXPECT_FALSE(machines.IsActivated()) << "the piece of 7.0 s found the queue empty";
  EXPECT_EQ(converter.PiecesOnLine(), 2) << "even with pieces still on the line";
  EXPECT_FALSE(press->enabled());
  EXPECT_FALSE(sparks->isEmitting());
  belt = machines.BeltOffset();
  w.fx.Frames(5);
  EXPECT_EQ(machines.BeltOffset(), belt) << "the belt stands still";
  RunTo(9.05);
  EXPECT_EQ(converter.BarsMade(), 6);
}

TEST_F(GoldFactoryTest, EveryTakeBecomesOneBarOfWeightOneThatCountsNoWeight) {
  w.Hold(ItemType::RawGold, 3);  // less than one take of 5
  w.Enter(zone, car);
  RunTo(4.1);
  EXPECT_EQ(w.Held(ItemType::RawGold), 0);
  auto bars = Bars();
  ASSERT_EQ(bars.size(), 1u);
  ASSERT_NE(bars[0]->Item(), nullptr);
  EXPECT_EQ(bars[0]->Item()->Weight, 1);
  EXPECT_FALSE(bars[0]->Item()->IsThereWeight);
  EXPECT_EQ(pile.BarsLying(), 1);
}

TEST_F(GoldFactoryTest, ThePileIsOneLayerThatWrapsToTheFirstSlot) {
  const wc::Vec3 start(20, 0, 0);
  const wc::Vec3 slots[] = {start, start + wc::Vec3(1, 0, 0), start + wc::Vec3(0, 0, 1), start + wc::Vec3(1, 0, 1), start};
  for (const wc::Vec3& want : slots) EXPECT_EQ(pile.GetNextPosition(), want);
  EXPECT_EQ(pile.CurrentPosition().y, 0) << "the pile never grows upwards";
}

TEST_F(GoldFactoryTest, ABarSlidesOntoItsSlotAndLiesThereForTheCar) {
  w.fx.Frames(1);  // the line's way points are taken at start
  converter.SetGoldToGoldKeeper();
  auto bars = Bars();
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0]->transform().position(), wc::Vec3(14, 0, 0)) << "made at the end of the line";
  w.fx.Seconds(0.45);
  EXPECT_LT(glm::length(bars[0]->transform().position() - wc::Vec3(20, 0, 0)), 1e-4f);
  EXPECT_TRUE(bars[0]->GetComponent<wc::Collider>()->enabled()) << "ready for the car's pick-up zone";
}

}  // namespace
}  // namespace wildcat
