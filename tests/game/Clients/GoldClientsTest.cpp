// Gold clients on the fixture market (two platforms, a check every 1 s; orders of 2 to 4 pieces, a
// take of 2 bars every 0.5 s, notes of 9): orders, taking, pausing, paying and leaving.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/CashLogic/CashCollector.h"
#include "game/ClientsLogic/ClientCashGiver.h"
#include "game/ClientsLogic/Gold/ClientGoldCollector.h"
#include "game/ClientsLogic/Gold/GoldClientsController.h"
#include "tests/game/Factory/TradeFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace wildcat {
namespace {

// Follows clients through walking in, waiting, paying and walking out by running the engine to set
// times and reading their state there. The market sends the clients by itself; a test plays the
// car's part by giving the player bars with Hold and by entering or leaving the zone at a client's
// collecting point. Only clients whose zone the car enters are served, so the other platform's
// client just waits. The last two tests build single clients without a market and look at the
// order size alone.
class GoldClientsTest : public ::testing::Test {
 protected:
  test::TradeWorld w;
  GoldClientsController& market = w.Make<GoldClientsController>("Test/Market");
  Platform& p1 = *market.Platforms()[0];
  Platform& p2 = *market.Platforms()[1];

  // Takes an absolute engine time and stops at the first frame at or past it, so the rounding to
  // whole frames does not add up over several calls. A time already past runs nothing.
  void RunTo(double t) {
    while (wc::Engine::Get().time().time < t) w.fx.Frames(1);
  }
  // Skips empty entries in the market's list and gives null when nobody has this platform.
  GoldClient* On(const Platform& p) const {
    for (auto& c : market.Clients())
      if (c && c->CurrentPlatform() == &p) return c.get();
    return nullptr;
  }
  // The true also finds inactive objects, which is needed because the counter is hidden while the
  // client walks.
  static std::string Counter(GoldClient& c) { return c.GetComponentInChildren<CollectorUI>(true)->Shown(); }
  static bool CounterShown(GoldClient& c) { return c.GetComponentInChildren<CollectorUI>(true)->gameObject().activeSelf(); }
  static TriggerObserver& ZoneOf(GoldClient& c) { return *c.CollectedPoint()->gameObject().GetComponent<TriggerObserver>(); }
};

TEST_F(GoldClientsTest, ClientsComeToFreePlatformsWithoutAnyGoldInTheLevel) {
  RunTo(1.02);
  ASSERT_NE(On(p1), nullptr) << "the first free platform, whether or not gold exists";
  EXPECT_TRUE(p1.IsBusy());
  EXPECT_EQ(On(p2), nullptr) << "one client per check";
  RunTo(2.02);
  EXPECT_NE(On(p2), nullptr);
  RunTo(5);
  EXPECT_EQ(market.Clients().size(), 2u) << "no free platform, nobody sent; unserved clients wait";
}

TEST_F(GoldClientsTest, OnArrivalTheCounterShowsNoneOfTheOrderThenEachTakeCountsOnePieceAndTheClientPaysPerPiece) {
  RunTo(1.02);
  GoldClient& client = *On(p1);
  // Turns false once the client is destroyed, which the plain reference cannot show; the reference
  // must not be used after that.
  wc::Ref<GoldClient> ref(client);
  EXPECT_EQ(client.Stage(), ClientStage::walking_in);
  EXPECT_FALSE(CounterShown(client)) << "hidden on the way in";
  EXPECT_FALSE(client.GoldCollector()->IsZoneOpen());
  RunTo(1.55);  // 5 m at 0.1 s a metre
  ASSERT_EQ(client.Stage(), ClientStage::waiting);
  int order = client.GoldCollector()->NeededCount();
  ASSERT_GE(order, 2);
  EXPECT_EQ(Counter(client), "0/" + std::to_string(order));
  EXPECT_TRUE(CounterShown(client));
  EXPECT_TRUE(client.GoldCollector()->IsZoneOpen());

  // Three bars with a take of 2: the second take finds one bar and still counts a whole piece.
  wc::GameObject& car = w.Car({0, 0, 2});
  // One bar short of two per piece: an order of 3 gets 5 bars, taken as 2, 2 and 1.
  w.Hold(ItemType::ProcessedGold, 2 * order - 1);
  w.Enter(ZoneOf(client), car);
  double start = wc::Engine::Get().time().time;
  // Stops before the last piece, which hides the counter and starts the payment; each reading is
  // 0.05 s after a take.
  for (int piece = 1; piece < order; ++piece) {
    RunTo(start + 0.5 * piece + 0.05);
    EXPECT_EQ(Counter(client), std::to_string(piece) + "/" + std::to_string(order));
    EXPECT_EQ(client.CashGiver()->PaidValue(), 0) << "nothing is paid before the order is complete";
  }
  RunTo(start + 0.5 * order + 0.05);
  EXPECT_EQ(w.Held(ItemType::ProcessedGold), 0) << "the last take had less than 2 and gave it all";
  EXPECT_EQ(client.Stage(), ClientStage::paying);
  EXPECT_FALSE(CounterShown(client)) << "the counter goes with the last piece";
  EXPECT_FALSE(client.GoldCollector()->IsZoneOpen());
  EXPECT_TRUE(p1.IsBusy());
  // Payment needs 0.25 s a note, so an order of 3 is paid 0.75 s after its last take, with 0.1 s
  // to spare.
  RunTo(start + 0.5 * order + 0.25 * order + 0.1);
  EXPECT_EQ(client.CashGiver()->PaidValue(), 9 * order) << "one note of 9 per piece";
  EXPECT_EQ(client.Stage(), ClientStage::walking_out);
  EXPECT_FALSE(p1.IsBusy()) << "free as soon as it walks away";
  EXPECT_EQ(client.transform().Find("Arms")->childCount(), order) << "the pieces leave with the client";
  RunTo(wc::Engine::Get().time().time + 0.6);
  EXPECT_FALSE(ref) << "and go with it at the end of the way out";
  RunTo(wc::Engine::Get().time().time + 6);
  // No other client has been served, so the pile holds this client's notes and nothing else.
  EXPECT_EQ(market.CashCollector()->PileValue(), 9 * order);
}

TEST_F(GoldClientsTest, ACarThatLeavesPausesTheOrderAndTheTimerGoesOnWhereItStood) {
  RunTo(1.6);
  GoldClient& client = *On(p1);
  wc::GameObject& car = w.Car({0, 0, 2});
  w.Hold(ItemType::ProcessedGold, 20);
  TriggerObserver& zone = ZoneOf(client);
  w.Enter(zone, car);
  double t0 = wc::Engine::Get().time().time;
  RunTo(t0 + 0.55);
  EXPECT_EQ(client.GoldCollector()->CountOfCollectedGoldCount(), 1);
  RunTo(t0 + 0.7);  // the timer stands at about 0.2 of 0.5
  w.Leave(zone, car);
  RunTo(t0 + 4);
  EXPECT_EQ(client.GoldCollector()->CountOfCollectedGoldCount(), 1) << "paused while no car is in the zone";
  EXPECT_EQ(client.Stage(), ClientStage::waiting);
  w.Enter(zone, car);
  double t1 = wc::Engine::Get().time().time;
  // The timer resumes at about 0.2 s, so it now stands near 0.42 and the piece is not due. At t1 +
  // 0.36 it has passed 0.5, which a timer restarted from zero would not have.
  RunTo(t1 + 0.22);
  EXPECT_EQ(client.GoldCollector()->CountOfCollectedGoldCount(), 1);
  RunTo(t1 + 0.36);
  EXPECT_EQ(client.GoldCollector()->CountOfCollectedGoldCount(), 2) << "about 0.3 s more made the 0.5";
}

TEST(GoldClientOrders, AreOfTwoToFourPiecesNeverFive) {
  test::TradeWorld w;
  // A fixed seed makes the 60 draws the same in each run, so a size cannot be missed by chance.
  wc::Random::InitState(11);
  std::set<int> sizes;
  for (int i = 0; i < 60; ++i) {
    GoldClient& c = w.Make<GoldClient>("Test/GoldClient");
    c.InitializeCollectTask();
    sizes.insert(c.GoldCollector()->NeededCount());
  }
  EXPECT_EQ(sizes, (std::set<int>{2, 3, 4}));
}

TEST(GoldClientOrders, ABadOrderRangeIsNamedAndOrdersStillHaveAPiece) {
  test::TradeWorld w;
  // Swaps the six characters of the order range in the client's template. The upper end is
  // exclusive, so [3, 3] holds no number at all.
  w.assets.Add("Test/BadClient", std::string(test::kGoldClient).replace(std::string(test::kGoldClient).find("[2, 5]"), 6, "[3, 3]"));
  // Set up before the client is made, so a report from its creation or from its order is caught
  // alike.
  wc::ScopedReportCapture reports;
  GoldClient& c = w.Make<GoldClient>("Test/BadClient");
  c.InitializeCollectTask();
  // With nothing to draw from, the order falls back to the range's lower end.
  EXPECT_EQ(c.GoldCollector()->NeededCount(), 3);
  EXPECT_TRUE(reports.Has("clients.bad_order_range"));
}

}  // namespace
}  // namespace wildcat
