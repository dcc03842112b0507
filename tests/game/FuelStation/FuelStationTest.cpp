// The fuel station on its real template: it starts with a barrel ready, hands it out once, makes
// the next one over the respawn time, and reads its two upgrades at the right moments.
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "game/Data/PlayerProgress.h"
#include "game/FuelStationLogic/Barrel.h"
#include "game/FuelStationLogic/FuelKeeper.h"
#include "game/FuelStationLogic/FuelStation.h"
#include "game/FuelStationLogic/GenerationPanelUI.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "tests/support/TestEnv.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace wildcat {
namespace {

// Members are initialised in the order they are declared, and that order matters: the engine must
// exist before Resources::Current() is used, and the configuration must be loaded before the
// progress is built from it.
class FuelStationTest : public ::testing::Test {
 protected:
  test::EngineFixture fx;
  std::shared_ptr<UpgradesConfig> config = wc::Resources::Current().Load<UpgradesConfig>("Configs/UpgradesConfig");
  PlayerProgress progress{"Level1", *config};

  // Pointers into one instantiated station, gathered once so that the tests can read its parts.
  // They own nothing and are valid while the station exists.
  struct Station {
    FuelStation* station;
    FuelKeeper* keeper;
    GenerationPanelUI* panel;
    wc::Collider* giverCollider;
    wc::GameObject* standing;
    std::string Timer() const { return panel->gameObject().transform().Find("Panel/Timer/Text")->gameObject().GetComponent<wc::Text>()->text(); }
    std::string StandingLabel() const {
      // The true includes inactive objects. The standing barrel is hidden once it is handed out,
      // and its label must still be readable then.
      return standing->GetComponentInChildren<wc::Text>(true)->text();
    }
  };

  // Built as level assembly builds it: Construct, then every reader gets the progress.
  Station Make(wc::Vec3 at = {0, 0, 0}) {
    // Construct gives the station its configuration before the readers load the progress. All
    // stations of a test get the same progress object, so an upgrade made in it later reaches
    // stations that are already built.
    wc::GameObject& g = *wc::TemplateRef<>("FuelStation/FuelStation").Instantiate(at);
    auto* station = g.GetComponent<FuelStation>();
    station->Construct(config);
    for (auto* reader : g.GetComponentsInChildren<ISavedProgressReader>()) reader->LoadProgress(progress);
    return {station, g.GetComponent<FuelKeeper>(), g.GetComponentInChildren<GenerationPanelUI>(),
            station->FuelGiver()->GetComponent<wc::Collider>(), &g.transform().Find("StandingBarrel")->gameObject()};
  }
  // Levels count from 0 and index the configured values directly. Expected times and litres come
  // from the configuration, so changing the balance doesn't break the tests.
  float RespawnAt(int level) { return config->FuelStationRespawnLevelsData.Values[size_t(level)]; }
  float CapacityAt(int level) { return config->FuelStationCapacityLevelsData.Values[size_t(level)]; }
};

TEST_F(FuelStationTest, StartsReadyHandsOutOneBarrelAndMakesTheNextOverTheRespawnTime) {
  Station s = Make();
  fx.Frames(2);
  EXPECT_TRUE(s.keeper->FuelExist());
  EXPECT_TRUE(s.giverCollider->enabled());
  EXPECT_TRUE(s.standing->activeSelf());
  EXPECT_FALSE(s.panel->IsShown());
  EXPECT_EQ(s.StandingLabel(), fmt::format("{} L.", int(CapacityAt(0)))) << "the ready barrel shows its litres";

  int gave = 0;
  auto sub = s.station->FuelGiver()->FuelGave.Subscribe([&] { ++gave; });
  Barrel* barrel = s.station->FuelGiver()->GiveBarrel();
  ASSERT_NE(barrel, nullptr);
  EXPECT_EQ(gave, 1);
  EXPECT_FLOAT_EQ(barrel->FuelValue(), CapacityAt(0));
  EXPECT_EQ(barrel->GetComponentInChildren<wc::Text>()->text(), fmt::format("{} L.", int(CapacityAt(0))));
  EXPECT_FALSE(s.keeper->FuelExist());
  EXPECT_FALSE(s.giverCollider->enabled()) << "a passing car cannot touch an empty giver";
  EXPECT_FALSE(s.standing->activeSelf());
  // An empty giver returns null and doesn't raise FuelGave; the count after it stays at 1.
  EXPECT_EQ(s.station->FuelGiver()->GiveBarrel(), nullptr) << "nothing to give until the next barrel";
  EXPECT_EQ(gave, 1);

  fx.Frames(1);
  EXPECT_TRUE(s.panel->IsShown());
  EXPECT_EQ(s.Timer(), fmt::format("/{}sec.", RespawnAt(0)));
  EXPECT_TRUE(s.station->Generator()->IsGeneratingFuel());
  // Stops about half a second before the end, so the barrel must still be missing and more than
  // 0.3 s be left. The next 0.6 s then goes past the end.
  fx.Seconds(RespawnAt(0) - 0.5);
  EXPECT_FALSE(s.keeper->FuelExist());
  EXPECT_GT(s.station->Generator()->SecondsLeft(), 0.3f);
  fx.Seconds(0.6);
  EXPECT_TRUE(s.keeper->FuelExist()) << "a new barrel after the respawn time";
  EXPECT_TRUE(s.giverCollider->enabled());
  EXPECT_TRUE(s.standing->activeSelf());
  EXPECT_FALSE(s.panel->IsShown()) << "the panel hides when its fill is full";
  // Waits longer than a whole respawn time with the barrel untaken; a cycle that started again by
  // itself would show as a missing barrel.
  fx.Seconds(RespawnAt(0) + 1);
  EXPECT_TRUE(s.keeper->FuelExist()) << "a ready station waits";
}

TEST_F(FuelStationTest, TheCapacityIsReadAtHandOutAndTheRespawnTimeWhenAGenerationBegins) {
  Station s = Make();
  fx.Frames(2);
  ASSERT_NE(s.station->FuelGiver()->GiveBarrel(), nullptr);
  fx.Frames(1);
  auto& levels = progress.UpgradeLevelsData.FuelStationsUpgradeData;
  // Raised after the generation has begun, which is the case that tells a time read at the start
  // from one read continuously.
  levels.RespawnTimeData.IncreaseLevel();  // bought while the barrel is being made
  levels.CapacityData.IncreaseLevel();
  EXPECT_EQ(s.StandingLabel(), fmt::format("{} L.", int(CapacityAt(1)))) << "the pump shows the new capacity";
  // The new, shorter time has now passed with half a second to spare, so a generation that had
  // switched to it would be finished.
  fx.Seconds(RespawnAt(1) + 0.5);
  EXPECT_FALSE(s.keeper->FuelExist()) << "the generation under way keeps the time it began with";
  // The waits add up to the old respawn time plus half a second, whatever the two configured
  // values are, so the barrel must be ready by now.
  fx.Seconds(RespawnAt(0) - RespawnAt(1));
  ASSERT_TRUE(s.keeper->FuelExist());
  Barrel* second = s.station->FuelGiver()->GiveBarrel();
  ASSERT_NE(second, nullptr);
  // This barrel was begun before the upgrade but carries the new capacity, because the litres are
  // set when it is handed out.
  EXPECT_FLOAT_EQ(second->FuelValue(), CapacityAt(1));
  fx.Frames(1);
  // The upgraded time shows for the first time here, in the generation that began after the
  // upgrade.
  EXPECT_EQ(s.Timer(), fmt::format("/{}sec.", RespawnAt(1)));
  fx.Seconds(RespawnAt(1) + 0.1);
  EXPECT_TRUE(s.keeper->FuelExist());
}

TEST_F(FuelStationTest, TwoStationsShareTheLevelsButRunTheirOwnCycles) {
  Station a = Make({0, 0, 0});
  Station b = Make({20, 0, 0});
  fx.Frames(2);
  ASSERT_NE(a.station->FuelGiver()->GiveBarrel(), nullptr);
  // The second station gives its barrel half a cycle later. When the first is ready again the
  // second is only halfway, so a timer shared between them would fail one of the two last checks.
  fx.Seconds(RespawnAt(0) / 2);
  EXPECT_TRUE(b.keeper->FuelExist()) << "the other station still has its barrel";
  ASSERT_NE(b.station->FuelGiver()->GiveBarrel(), nullptr);
  fx.Seconds(RespawnAt(0) / 2 + 0.1);
  EXPECT_TRUE(a.keeper->FuelExist());
  EXPECT_FALSE(b.keeper->FuelExist());
}

TEST(BarrelLabel, ShowsTheWholeLitresAndKeepsTheExactAmount) {
  test::EngineFixture fx;
  Barrel* barrel = wc::TemplateRef<Barrel>("FuelStation/Barrel").Instantiate();
  struct Case {
    float value;
    const char* text;
  };
  // The label cuts the fraction off and doesn't round: 12.8 shows as 12 and 0.4 as 0, while the
  // barrel still holds the exact amount.
  for (auto c : {Case{12.8f, "12 L."}, Case{25, "25 L."}, Case{0.4f, "0 L."}}) {
    barrel->SetCapacity(c.value);
    EXPECT_FLOAT_EQ(barrel->FuelValue(), c.value);
    EXPECT_EQ(barrel->GetComponentInChildren<wc::Text>()->text(), c.text);
  }
}

TEST(GenerationPanel, ShowsTheTimeInItsShortestForm) {
  test::EngineFixture fx;
  wc::GameObject& g = *wc::TemplateRef<>("FuelStation/FuelStation").Instantiate();
  auto* panel = g.GetComponentInChildren<GenerationPanelUI>();
  auto* text = g.transform().Find("Generation/Panel/Timer/Text")->gameObject().GetComponent<wc::Text>();
  // A whole number appears without a decimal part and a fraction keeps only the digits it needs,
  // so 10.0 reads 10 and 7.5 stays 7.5.
  for (auto [t, shown] : {std::pair{10.0f, "/10sec."}, std::pair{7.5f, "/7.5sec."}}) {
    panel->Activate(t);
    EXPECT_EQ(text->text(), shown);
  }
}

}  // namespace
}  // namespace wildcat
