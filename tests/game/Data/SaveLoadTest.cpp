// Saving and loading through the real SQLite store: the exact layout of a new progress, a restart
// round trip, and stored text that is unreadable or out of range.
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "game/Data/DataExtensions.h"
#include "game/Data/ProgressRepair.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/GameBootstrapper.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

class SaveLoadTest : public ::testing::Test {
 protected:
  test::EngineFixture fx;
  std::shared_ptr<UpgradesConfig> config = fx.engine().resources().Load<UpgradesConfig>("Configs/UpgradesConfig");

  // Boots the real game far enough that a progress is loaded and the level runs.
  PlayerProgress& BootAndGetProgress() {
    EXPECT_TRUE(fx.engine().LoadSceneNow("Initial"));
    fx.Seconds(2.5);
    auto* p = AllServices::Container().Single<IPersistentProgressService>()->Progress();
    EXPECT_NE(p, nullptr);
    return *p;
  }
};

TEST_F(SaveLoadTest, ANewProgressHasThisExactLayout) {
  ASSERT_TRUE(config);
  PlayerProgress p("Level1", *config);
  EXPECT_EQ(DataExtensions::ToJson(p),
            R"({"LevelData":{"CurrentLevel":"Level1"},"CashData":{"CashCount":0},"GdprData":{"IsAccepted":false},)"
            R"("InventoryData":{"Items":[],"MaxItemsWeight":0},"FuelsData":{"FuelDatas":[]},"MinesData":{"MineDatas":[]},)"
            R"("UpgradeLevelsData":{"FuelStationsUpgradeData":{"RespawnTimeData":{"CurrentLevel":0,"MaxLevel":5},)"
            R"("CapacityData":{"CurrentLevel":0,"MaxLevel":5}},"ManipulatorUpgradeData":{"ForceData":{"CurrentLevel":0,)"
            R"("MaxLevel":6},"SizeData":{"CurrentLevel":0,"MaxLevel":5},"FuelCapacityData":{"CurrentLevel":0,"MaxLevel":5}},)"
            R"("HeroCarUpgradeData":{"CapacityData":{"CurrentLevel":0,"MaxLevel":7},"MovementSpeedData":{"CurrentLevel":0,)"
            R"("MaxLevel":6}}},"TutorialData":{"IsMainTutorialCompleted":false,"IsGoldCollectingTutorialCompleted":false},)"
            R"("WorkersData":{"IsWorkerBought":false}})");
  // Every MaxLevel is one less than its table's number of values.
  EXPECT_EQ(p.UpgradeLevelsData.ManipulatorUpgradeData.ForceData.MaxLevel,
            config->DrillForceLevelsData.MaxLevel() - 1);
}

TEST_F(SaveLoadTest, SavingRestartingAndLoadingGivesTheSameValuesWithNoSubscribers) {
  PlayerProgress& p = BootAndGetProgress();
  p.CashData.AddCash(321);
  p.InventoryData.SetMaxValue(20);
  p.InventoryData.AddItem(Item(ItemType::Oil, 15, true));
  p.FuelsData.GetFuelData(MineType::Mine2).SetCurrentFuelCount(37.9f);
  p.MinesData.GetData(MineType::Mine1).DestroyedGroundBlocksIds = {7, 3, 11};
  p.UpgradeLevelsData.HeroCarUpgradeData.MovementSpeedData.IncreaseLevel();
  p.TutorialData.IsMainTutorialCompleted = true;
  auto keep = p.CashData.Increased.Subscribe([](int) {});
  AllServices::Container().Single<ISaveLoadService>()->SaveProgress();
  std::string saved = wc::ToJson(p);

  fx.Restart();
  PlayerProgress& q = BootAndGetProgress();
  EXPECT_EQ(wc::ToJson(q), saved);
  EXPECT_EQ(q.FuelsData.GetFuelData(MineType::Mine2).CurrentFuelCount, 37.9f);
  // Events are not stored: a record read from the store starts with no subscribers (the level's
  // readers subscribe afresh when they read it).
  PersistentProgressService holder;
  auto fresh = SaveLoadService(&holder, nullptr).LoadProgress();
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->CashData.Increased.HasSubscribers());
  EXPECT_FALSE(fresh->InventoryData.CurrentCountChanged.HasSubscribers());
  EXPECT_FALSE(fresh->UpgradeLevelsData.HeroCarUpgradeData.MovementSpeedData.Increased.HasSubscribers());
}

TEST_F(SaveLoadTest, TextThatIsNotAProgressIsKeptAsideAndANewGameStarts) {
  const std::string junk = R"({"LevelData":{"CurrentLevel":"Level1"},"CashData":{"CashCount":"lots"}})";
  fx.store()->Set("Progress", junk);
  wc::ScopedReportCapture reports;
  PlayerProgress& p = BootAndGetProgress();
  EXPECT_TRUE(reports.Has("save.unreadable"));
  EXPECT_EQ(p.CashData.CashCount, 0);
  EXPECT_EQ(p.LevelData.CurrentLevel, "Level1");
  EXPECT_EQ(fx.store()->GetString("Progress.unreadable"), junk);
  EXPECT_EQ(fx.store()->GetString("Progress"), junk) << "nothing is overwritten until the next save";
  EXPECT_EQ(fx.engine().ActiveSceneName(), "Level1");
}

TEST_F(SaveLoadTest, ValuesThatWouldBreakTheGameAreRepairedAndTheOriginalKept) {
  ASSERT_TRUE(config);
  PlayerProgress bad("Level1", *config);
  bad.CashData.CashCount = -40;
  bad.UpgradeLevelsData.HeroCarUpgradeData.CapacityData.CurrentLevel = 99;
  bad.UpgradeLevelsData.ManipulatorUpgradeData.ForceData.CurrentLevel = -2;
  bad.UpgradeLevelsData.ManipulatorUpgradeData.SizeData.MaxLevel = 40;
  bad.InventoryData.Items.push_back(Item(ItemType(9), 5, true));
  bad.InventoryData.Items.push_back(Item(ItemType::Oil, -5, true));
  bad.FuelsData.FuelDatas.emplace_back(MineType(5), 10.0f, 100.0f);
  bad.FuelsData.FuelDatas.emplace_back(MineType::Mine1, 150.0f, 100.0f);
  bad.LevelData.CurrentLevel = "Level99";
  std::string text = wc::ToJson(bad);
  fx.store()->Set("Progress", text);

  wc::ScopedReportCapture reports;
  PlayerProgress& p = BootAndGetProgress();
  EXPECT_TRUE(reports.Has("save.repaired"));
  EXPECT_EQ(p.CashData.CashCount, 0);
  EXPECT_EQ(p.UpgradeLevelsData.HeroCarUpgradeData.CapacityData.CurrentLevel, 7);
  EXPECT_EQ(p.UpgradeLevelsData.ManipulatorUpgradeData.ForceData.CurrentLevel, 0);
  EXPECT_EQ(p.UpgradeLevelsData.ManipulatorUpgradeData.SizeData.MaxLevel, 5) << "never beyond the table";
  ASSERT_EQ(p.InventoryData.Items.size(), 1u) << "an entry of an unknown kind is dropped";
  EXPECT_EQ(p.InventoryData.Items[0].Weight, 0);
  // The level's mines add records of their own when they read the progress; the bad one is gone.
  for (auto& f : p.FuelsData.FuelDatas) EXPECT_LE(int(f.MineType), int(MineType::Mine3));
  EXPECT_EQ(p.FuelsData.GetFuelData(MineType::Mine1).CurrentFuelCount, 100);
  EXPECT_EQ(p.LevelData.CurrentLevel, "Level1") << "a level that does not exist falls back to the first";
  EXPECT_EQ(fx.engine().ActiveSceneName(), "Level1");
  EXPECT_EQ(fx.store()->GetString("Progress.before-repair"), text);
}

TEST_F(SaveLoadTest, AnEmptyOrAbsentKeyMeansANewGameWithoutAnyReport) {
  fx.store()->Set("Progress", "");
  wc::ScopedReportCapture reports;
  PlayerProgress& p = BootAndGetProgress();
  EXPECT_EQ(p.LevelData.CurrentLevel, "Level1");
  for (auto& r : reports.Reports()) ADD_FAILURE() << r.id;
}

}  // namespace
}  // namespace wildcat
