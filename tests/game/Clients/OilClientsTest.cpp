// Oil clients on the fixture (checks every 1 s; clients walk 0.1 s a metre, take up to three gulps
// of 1 half a second apart and pay notes of 7): who is sent where, how a visit goes, and that every
// note paid reaches the counter.
#include "game/CashLogic/CashCollector.h"
#include "game/ClientsLogic/ClientCashGiver.h"
#include "game/ClientsLogic/Oil/ClientOilCollector.h"
#include "game/ClientsLogic/Oil/ClientsController.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/FactoryLogic/Oil/FactoryOilKeeper.h"
#include "tests/game/Factory/TradeFixture.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

// Runs three factories and a controller that checks them in the order given to Construct, sending
// a client to one that is free and has product. Fill sets a tank's level, RunTo moves the engine
// to an absolute time, and the tests then read the client's stage, the tank, the factory's busy
// flag and the cash. A visit goes from walking in through draining and paying to walking out, and
// the factory becomes free at that last step. Some tests drive one client directly, without the
// controller.
class OilClientsTest : public ::testing::Test {
 public:
  // Sets the tank to `oil` through the keeper's own operations.
  static void Fill(Factory& f, float oil) {
    // Asks for far more than a tank holds, which relies on the level stopping at zero.
    f.OilKeeper()->DecreaseOil(1000);
    while (f.OilKeeper()->OilCount() + 2 <= oil) f.OilKeeper()->AddOil();
    // AddOil brings 2 at a time, so a level in between is reached by overfilling and draining: for
    // 2.5 the loop stops at 2, one more makes 4, and 1.5 is taken off.
    if (f.OilKeeper()->OilCount() < oil) {
      f.OilKeeper()->AddOil();
      f.DecreaseOil(f.OilKeeper()->OilCount() - oil);
    }
  }

 protected:
  test::TradeWorld w;
  Factory& first = w.Make<Factory>("Test/Factory", {0, 0, 0});
  Factory& second = w.Make<Factory>("Test/Factory", {40, 0, 0});
  Factory& third = w.Make<Factory>("Test/Factory", {80, 0, 0});
  ClientsController& controller = w.Make<ClientsController>("Test/ClientsController");

  void SetUp() override {
    // The order of this list is the order of preference when several factories could take a
    // client.
    controller.Construct({&first, &second, &third});
    w.fx.Frames(1);
  }
  // Skips empty entries and gives null when no client is bound for the factory.
  Client* ClientAt(const Factory& f) const {
    for (auto& c : controller.SpawnedClients())
      if (c && c->CurrentVisitPlace() == &f) return c.get();
    return nullptr;
  }
  void RunTo(double t) {
    while (wc::Engine::Get().time().time < t) w.fx.Frames(1);
  }
  // Adds the notes still in flight, so a payment counts from the moment it is made and not just
  // once it lands.
  int CashOnPile(const Factory& f) const { return f.CashCollector()->PileValue() + f.CashCollector()->FlyingValue(); }
};

TEST_F(OilClientsTest, EachCheckSendsOneClientToTheFirstFreeFactoryWithProduct) {
  Fill(second, 4);
  Fill(third, 4);
  RunTo(0.95);
  EXPECT_TRUE(controller.SpawnedClients().empty()) << "no check before 1 s";
  RunTo(1.02);
  ASSERT_EQ(controller.SpawnedClients().size(), 1u) << "one client per check, over all factories";
  EXPECT_NE(ClientAt(second), nullptr) << "the first factory has no product; the second is first with some";
  EXPECT_TRUE(second.IsBusy());
  EXPECT_FALSE(third.IsBusy());
  RunTo(2.02);
  EXPECT_NE(ClientAt(third), nullptr) << "served at the next check";
  EXPECT_EQ(ClientAt(first), nullptr);
  RunTo(2.98);
  EXPECT_EQ(controller.SpawnedClients().size(), 2u) << "busy factories and one without product get nobody";
}

TEST_F(OilClientsTest, AClientWalksUpDrainsInGulpsPaysPerGulpAndFreesTheFactoryAsItWalksOut) {
  // This visit takes 3 of the 6, so the factory still has product and gets another client at the 4
  // s check.
  Fill(first, 6);
  RunTo(1.02);
  Client* client = ClientAt(first);
  ASSERT_NE(client, nullptr);
  // Lets the test see that the client is gone, after which the plain pointer must not be used.
  wc::Ref<Client> ref(client);
  EXPECT_EQ(client->Stage(), ClientStage::walking_in);
  EXPECT_LT(glm::length(client->transform().position() - wc::Vec3(0, 0, 10)), 0.6f) << "it appears at the way in's first point (one frame along)";
  // The walk takes the straight distance between the ends (6 m) at 0.1 s a metre, not the 8.5 m
  // of the way: it arrives at 1.6 s.
  RunTo(1.55);
  EXPECT_EQ(client->Stage(), ClientStage::walking_in);
  EXPECT_FALSE(client->OilCollector()->IsPipeShown());
  RunTo(1.65);
  EXPECT_EQ(client->Stage(), ClientStage::draining);
  EXPECT_TRUE(client->OilCollector()->IsPipeShown());
  EXPECT_FLOAT_EQ(first.OilKeeper()->OilCount(), 5) << "the first gulp at once";
  // The gulps fall at about 1.6, 2.1 and 2.6 s, so the third has just been taken.
  RunTo(2.65);
  EXPECT_FLOAT_EQ(first.OilKeeper()->OilCount(), 3) << "three gulps, 0.5 s apart, at most";
  RunTo(3.15);
  EXPECT_FLOAT_EQ(first.OilKeeper()->OilCount(), 3);
  EXPECT_EQ(client->Stage(), ClientStage::paying) << "after the last gulp's wait";
  EXPECT_FALSE(client->OilCollector()->IsPipeShown());
  EXPECT_TRUE(first.IsBusy()) << "busy while it pays";
  RunTo(3.8);
  EXPECT_EQ(client->CashGiver()->PaidValue(), 21) << "three gulps, three notes of 7, 0.25 s apart";
  EXPECT_EQ(CashOnPile(first), 21);
  // Paying began at about 3.1 s, and three notes at 0.25 s each end at about 3.85 s, just before
  // this reading.
  RunTo(3.9);
  EXPECT_EQ(client->Stage(), ClientStage::walking_out);
  EXPECT_FALSE(first.IsBusy()) << "free as soon as it walks out";
  RunTo(4.02);
  EXPECT_EQ(controller.SpawnedClients().size(), 2u) << "the next client comes while the first is on its way out";
  RunTo(4.6);
  EXPECT_FALSE(ref) << "gone at the end of the way out";
  // The one left is the second client, sent at 4 s.
  EXPECT_EQ(controller.SpawnedClients().size(), 1u);
}

TEST(OilClientVisit, ATankThatRunsDryEndsTheVisitEarlyAndAShortGulpCountsWhole) {
  struct Case {
    float tank;
    int gulps;
  };
  // A gulp takes up to 1 and three are the limit. A tank of 2.5 gives 1, 1 and 0.5, which count as
  // three gulps and pay 21; a tank of 2 is dry after two; a tank of 6 stops at the limit and keeps
  // 3.
  for (Case c : {Case{0.5f, 1}, Case{2, 2}, Case{2.5f, 3}, Case{6, 3}}) {
    test::TradeWorld fresh;
    Factory& f = fresh.Make<Factory>("Test/Factory");
    fresh.fx.Frames(1);
    // Works from outside the fixture because Fill is public and static.
    OilClientsTest::Fill(f, c.tank);
    Client& client = fresh.Make<Client>("Test/Client");
    client.SetVisitPlace(f);
    bool done = false;
    client.CollectOil(f, [&](Client&) { done = true; });
    // Three gulps take 1.5 s and three notes 0.75 s, so even the longest visit is over by then.
    fresh.fx.Seconds(3.5);
    EXPECT_TRUE(done) << c.tank;
    EXPECT_EQ(client.OilCollector()->CurrentCountOfCollectedOil(), c.gulps) << "tank " << c.tank;
    EXPECT_EQ(client.CashGiver()->PaidValue(), 7 * c.gulps) << "tank " << c.tank;
    EXPECT_FLOAT_EQ(f.OilKeeper()->OilCount(), std::max(0.0f, c.tank - 3)) << "tank " << c.tank;
  }
}

TEST_F(OilClientsTest, AWayWhoseEndsMeetIsWalkedInNoTime) {
  Client& client = w.Make<Client>("Test/Client");
  bool arrived = false;
  // The way is some 34 m long, but the walking time comes from the distance between its first and
  // last points, here 0.
  client.MoveOnPath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 0}}, [&](Client&) { arrived = true; });
  w.fx.Frames(1);
  EXPECT_TRUE(arrived);
  EXPECT_EQ(client.transform().position(), wc::Vec3(0, 0, 0));
}

TEST_F(OilClientsTest, EveryNoteAClientPaysReachesTheCounterAndNothingMore) {
  Fill(first, 10);
  wc::GameObject& car = w.Car({5, 0, -5});
  // The pile's zone sits on the same object as the cash collector.
  TriggerObserver& pickup = *first.CashCollector()->GetComponent<TriggerObserver>();
  // The tank of 10 takes four visits (3, 3, 3 and 1 gulps); the car passes through the pile during
  // the first and stands on it from the last.
  RunTo(3.5);
  w.Enter(pickup, car);
  w.Leave(pickup, car);
  RunTo(12);
  // The car stays in the zone this time, so the hand-over keeps polling and also picks up notes
  // that land later.
  w.Enter(pickup, car);
  RunTo(20);
  EXPECT_EQ(first.OilKeeper()->OilCount(), 0.0f);
  // A dry tank attracts no further clients, so the last one to leave is not replaced.
  EXPECT_TRUE(controller.SpawnedClients().empty());
  EXPECT_EQ(CashOnPile(first), 0);
  // 3 + 3 + 3 + 1 gulps at 7 each make 70; a lost note would give less and one counted twice more.
  EXPECT_EQ(w.progress.CashData.CashCount, 7 * 10) << "ten gulps were paid, note by note, into the counter";
}

}  // namespace
}  // namespace wildcat
