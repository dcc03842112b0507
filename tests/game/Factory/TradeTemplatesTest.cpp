// The trade's real templates: they load clean, each refinery carries its own type, and their
// numbers make the economy the game is tuned for (docs/TUNING.md): a full level-0 car of oil pays
// about the price of a first upgrade, and a client's visit takes seconds, not a minute; the plant
// hums while it works and notes land with a sound.
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/CashLogic/CashCollector.h"
#include "game/ClientsLogic/Gold/GoldClientsController.h"
#include "game/ClientsLogic/Oil/ClientsController.h"
#include "game/FactoryLogic/Gold/GoldFactory.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/FactoryLogic/Oil/FactoryOilKeeper.h"
#include "game/FactoryLogic/Oil/OilCollector.h"
#include "game/FactoryLogic/Oil/OilConverter.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "tests/game/Factory/TradeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace wildcat {
namespace {

// These tests run the shipped templates instead of the round-number fixtures. The first
// instantiates each trade template, checks its references and expects no reports. The second sends
// one car load of oil through a refinery and its clients, then compares the cash pile with the
// first upgrade prices. Both need frames to run after instantiation, because paths are taken at
// start and the trade advances with the engine's clock.
TEST(TradeTemplates, LoadCleanAndEachRefineryCarriesItsType) {
  test::TradeWorld w;
  // Opened after the world is built, so it collects what the templates report from here on.
  wc::ScopedReportCapture reports;
  const std::pair<const char*, FactoryType> refineries[] = {
      {"Factories/Factory1", FactoryType::Factory1}, {"Factories/Factory2", FactoryType::Factory2}, {"Factories/Factory3", FactoryType::Factory3}};
  for (auto [path, type] : refineries) {
    Factory& f = w.Make<Factory>(path);
    EXPECT_EQ(f.FactoryType(), type) << path;
    ASSERT_NE(f.OilKeeper(), nullptr) << path;
    EXPECT_EQ(f.OilKeeper()->OilCount(), 0.0f) << path << ": a level starts with an empty tank";
    EXPECT_NE(f.CollectOilPoint(), nullptr) << path;
    EXPECT_NE(f.CashCollector(), nullptr) << path;
  }
  // The paths are empty until the factories have started, so a frame must pass before they are
  // read.
  w.fx.Frames(1);
  for (Factory* f : wc::Engine::Get().FindObjectsOfType<Factory>()) {
    ASSERT_FALSE(f->VisitPathPositions().empty());
    EXPECT_EQ(f->VisitPathPositions().back(), f->ExitPathPositions().front()) << "clients leave from where they stood";
  }
  GoldFactory& works = w.Make<GoldFactory>("GoldFactory/GoldFactory");
  EXPECT_NE(works.CollectPoint(), nullptr);
  EXPECT_NE(works.GoldKeepPoint(), nullptr);
  GoldClientsController& market = w.Make<GoldClientsController>("GoldClientsController/GoldClientsController");
  EXPECT_EQ(market.Platforms().size(), 3u);
  EXPECT_NE(market.CashCollector(), nullptr);
  w.Make<ClientsController>("ClientsController/ClientsController");
  // Gives the market and the clients controller time to start, so anything they report then is
  // caught too.
  w.fx.Frames(2);
  // The streamed text is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().id << ": " << reports.Reports().front().message;
}

TEST(TradeTemplates, AFullLevelZeroCarOfOilPaysAboutAFirstUpgradeInVisitsOfAFewSeconds) {
  test::TradeWorld w;
  auto config = wc::Resources::Current().Load<UpgradesConfig>("Configs/UpgradesConfig");
  ASSERT_TRUE(config);
  Factory& factory = w.Make<Factory>("Factories/Factory1");
  ClientsController& clients = w.Make<ClientsController>("ClientsController/ClientsController");
  // The controller is given just this factory, so its pile is the one to measure.
  clients.Construct({&factory});
  wc::GameObject& car = w.Car();
  w.Hold(ItemType::Oil, int(config->HeroCapacityLevelsData.Values[0]));
  // No Leave follows, so the intake keeps taking until the car is empty.
  w.Enter(*factory.OilCollector()->GetComponent<TriggerObserver>(), car);

  auto* converter = factory.GetComponent<OilConverter>();
  auto* hum = factory.transform().Find("Hall/Hum")->gameObject().GetComponent<wc::AudioSource>();
  auto* landed = factory.transform().Find("CashPile/LandSound")->gameObject().GetComponent<wc::AudioSource>();
  // Both count frames in which the sound is playing, not separate sounds or notes.
  int humming = 0, landings = 0;
  double longestVisit = 0;
  // Pairs each client with the time it was first seen; the time becomes -1 once its visit has been
  // measured.
  std::vector<std::pair<wc::Ref<Client>, double>> seen;
  // 3600 frames are two minutes at 30 frames a second.
  for (int frame = 0; frame < 30 * 120; ++frame) {
    w.fx.Frames(1);
    double now = wc::Engine::Get().time().time;
    EXPECT_EQ(hum->IsPlaying(), converter->QueuedUnits() > 0) << "the plant hums exactly while it works, at " << now;
    humming += hum->IsPlaying();
    landings += landed->IsPlaying();
    for (auto& c : clients.SpawnedClients())
      if (std::none_of(seen.begin(), seen.end(), [&](auto& s) { return s.first == c; })) seen.emplace_back(c, now);
    // A reference that tests false means the client is gone, which ends its visit. Marking it -1
    // keeps later frames from measuring it again and stretching the result; clients still present
    // at the end are not measured.
    for (auto& [client, since] : seen)
      if (!client && since >= 0) {
        longestVisit = std::max(longestVisit, now - since);
        since = -1;
      }
  }
  // Without a single client the checks below would say nothing about the trade, so the test stops
  // here.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(w.Held(ItemType::Oil), 0);
  EXPECT_EQ(factory.OilKeeper()->OilCount(), 0.0f) << "the clients drained all of it";
  // The test never enters the car into the cash zone, so the earnings are read from the pile.
  int earned = factory.CashCollector()->PileValue();
  const ValuePriceData* tables[] = {&config->HeroCapacityLevelsData, &config->HeroMovementSpeedLevelsData, &config->DrillForceLevelsData,
                                    &config->DrillSizeLevelsData, &config->ManipulatorFuelCapacityData,
                                    &config->FuelStationCapacityLevelsData, &config->FuelStationRespawnLevelsData};
  // Both start outside the expected prices, so the first table replaces them. First prices of 100,
  // 250 and 400, for example, would allow earnings from 100 to 400.
  float cheapest = 1e9f, dearest = 0;
  for (auto* t : tables) {
    cheapest = std::min(cheapest, t->Prices.front());
    dearest = std::max(dearest, t->Prices.front());
  }
  EXPECT_GE(float(earned), cheapest) << "a full car buys at least the cheapest first upgrade";
  EXPECT_LE(float(earned), dearest) << "and not more than the dearest";
  EXPECT_GT(humming, 0);
  EXPECT_GT(landings, 0) << "notes land on the pad with a sound";
  // The value stays 0 if no client ever left, so this bound also proves that at least one visit
  // was completed.
  EXPECT_GT(longestVisit, 2.0) << "a visit is seen: walking in, draining, paying and walking out";
  EXPECT_LT(longestVisit, 15.0) << "a few seconds, not a minute";
}

}  // namespace
}  // namespace wildcat
