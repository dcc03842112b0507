// Level records and skins: the lookups, and the authoring errors that stop start-up.
#include "engine/core/Log.h"
#include "game/Infrastructure/AssetManagement/AssetProvider.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/StaticData/LevelStaticData.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace wildcat {
namespace {

// "Initial" is a scene without a level record, so the lookup gives null for it; a caller can use
// that to tell levels from other scenes.
TEST(StaticData, ReadsEveryLevelRecordOfTheRealAssets) {
  test::EngineFixture fx;
  StaticDataService s;
  s.Load();
  EXPECT_TRUE(fx.engine().FatalError().empty());
  ASSERT_NE(s.ForLevel("Level1"), nullptr);
  EXPECT_EQ(s.ForLevel("Level1")->LevelKey, "Level1");
  EXPECT_NE(s.ForLevel("Level2"), nullptr);
  EXPECT_EQ(s.ForLevel("Initial"), nullptr);
}

// One row gives the texts of two record files and the words the fatal error must contain.
// GoogleTest finds PrintTo by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
struct BadLevels {
  const char* name;
  const char* a;
  const char* b;
  const char* expected;
  friend void PrintTo(const BadLevels& c, std::ostream* os) { *os << c.name; }
};

class LevelRecordErrors : public ::testing::TestWithParam<BadLevels> {};

// File A is sound in every row, so the error comes from B or from the clash between the two. Load
// returns nothing to check; the failure shows in the engine's fatal error and in the report.
TEST_P(LevelRecordErrors, StopStartUpWithAClearMessage) {
  test::TempDir assets;
  assets.Write("Resources/StaticData/Levels/A.json", GetParam().a);
  assets.Write("Resources/StaticData/Levels/B.json", GetParam().b);
  test::EngineFixture fx(assets.Path(), false);
  wc::ScopedReportCapture reports;
  StaticDataService s;
  s.Load();
  EXPECT_TRUE(reports.Has("engine.fatal"));
  EXPECT_NE(fx.engine().FatalError().find(GetParam().expected), std::string::npos) << fx.engine().FatalError();
}

// The last argument turns each row's name into the test's suffix, so the names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    StaticData, LevelRecordErrors,
    ::testing::Values(BadLevels{"Duplicate", R"({"type":"LevelStaticData","LevelKey":"Level1"})",
                                R"({"type":"LevelStaticData","LevelKey":"Level1"})", "share the LevelKey \"Level1\""},
                      BadLevels{"Empty", R"({"type":"LevelStaticData","LevelKey":"Level1"})",
                                R"({"type":"LevelStaticData","LevelKey":""})", "empty LevelKey"},
                      BadLevels{"Missing", R"({"type":"LevelStaticData","LevelKey":"Level1"})",
                                R"({"type":"LevelStaticData"})", "could not be read"}),
    [](const auto& param) { return std::string(param.param.name); });

// One upgrade table inside an otherwise sound upgrades config.
std::string UpgradesWith(const std::string& heroCapacity) {
  std::string ok = R"({"Values": [1, 2], "Prices": [10, 20]})";
  return R"({"type": "UpgradesConfig", "FuelStationRespawnLevelsData": )" + ok + R"(, "FuelStationCapacityLevelsData": )" +
         ok + R"(, "HeroCapacityLevelsData": )" + heroCapacity + R"(, "HeroMovementSpeedLevelsData": )" + ok +
         R"(, "DrillForceLevelsData": )" + ok + R"(, "DrillSizeLevelsData": )" + ok +
         R"(, "ManipulatorFuelCapacityData": )" + ok + "}";
}

struct BadTable {
  const char* name;
  const char* table;
  const char* expected;
  friend void PrintTo(const BadTable& c, std::ostream* os) { *os << c.name; }
};

class UpgradeTableErrors : public ::testing::TestWithParam<BadTable> {};

// Each would index past a table's end in play; the config is refused when it loads, with its file.
TEST_P(UpgradeTableErrors, AreRefusedWhenTheConfigLoads) {
  // The file is written before the fixture is built on the folder. The load must return null and
  // not a partly filled config.
  test::TempDir assets;
  assets.Write("Resources/Configs/UpgradesConfig.json", UpgradesWith(GetParam().table));
  test::EngineFixture fx(assets.Path(), false);
  {
    wc::ScopedReportCapture reports;
    EXPECT_EQ(fx.engine().resources().Load<UpgradesConfig>("Configs/UpgradesConfig"), nullptr);
    // The messages are joined, so the test does not depend on which report carries the path and
    // which the field.
    std::string all;
    for (auto& r : reports.Reports()) all += r.message + "\n";
    EXPECT_NE(all.find("assets/Resources/Configs/UpgradesConfig.json"), std::string::npos) << all;
    EXPECT_NE(all.find(GetParam().expected), std::string::npos) << all;
  }
}

// Three values with two prices are refused although the top level is never bought from: the rule
// is one price for each value, last entry included. A negative price is named by its index, here
// Prices[1].
INSTANTIATE_TEST_SUITE_P(
    StaticData, UpgradeTableErrors,
    ::testing::Values(
        BadTable{"NoValues", R"({"Values": [], "Prices": [10]})", "field \"HeroCapacityLevelsData.Values\": must not be empty"},
        BadTable{"NoPrices", R"({"Values": [1], "Prices": []})", "field \"HeroCapacityLevelsData.Prices\": must not be empty"},
        BadTable{"FewerPricesThanValues", R"({"Values": [1, 2, 3], "Prices": [10, 20]})",
                 "field \"HeroCapacityLevelsData\": \"Prices\" needs a price for every entry of \"Values\""},
        BadTable{"ANegativePrice", R"({"Values": [1, 2], "Prices": [10, -5]})",
                 "field \"HeroCapacityLevelsData.Prices[1]\": -5 is below the smallest allowed value, 0"}),
    [](const auto& param) { return std::string(param.param.name); });

// The real assets in a scratch folder, with one file's text changed.
class SpoiledAssets {
 public:
  // Replaces the first occurrence only. If the wanted text is absent the test fails and the file
  // is written back unchanged, so a renamed field in the real assets cannot quietly turn the test
  // into a run on sound data.
  SpoiledAssets(const std::string& file, const std::string& from, const std::string& to) {
    std::filesystem::copy(test::RealAssets(), dir.Path(), std::filesystem::copy_options::recursive);
    auto path = dir.Path() / file;
    std::stringstream text;
    // The temporary input stream closes at the end of this statement, before the same path is
    // opened for writing below.
    text << std::ifstream(path).rdbuf();
    std::string s = text.str();
    auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from << " is not in " << file;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    std::ofstream(path, std::ios::trunc) << s;
  }
  // Though declared below the constructor, the folder is created before the constructor's body
  // runs, which copies into it. Tests pass its path to their fixture.
  test::TempDir dir;
};

// The null reference is caught while the scene is being loaded, so LoadSceneNow itself returns
// false. The message must name the file, the object, the component and the field.
TEST(StartScene, ANullConfigReferenceStopsTheLoadNamingTheField) {
  SpoiledAssets assets("Scenes/Initial.json", R"("_upgradesConfig": "Configs/UpgradesConfig")", R"("_upgradesConfig": null)");
  test::EngineFixture fx(assets.dir.Path());
  wc::ScopedReportCapture reports;
  EXPECT_FALSE(fx.engine().LoadSceneNow("Initial"));
  std::string all;
  for (auto& r : reports.Reports()) all += r.message + "\n";
  EXPECT_NE(all.find("assets/Scenes/Initial.json: GameBootstrapper (GameBootstrapper): field \"_upgradesConfig\""),
            std::string::npos)
      << all;
  EXPECT_FALSE(fx.engine().FatalError().empty());
}

// Here the first scene loads normally and the error appears afterwards, when start-up compares the
// levels config with the level records. That is why the load is asserted to succeed and time then
// passes before the fatal error is read.
TEST(StartScene, ALevelsConfigNamingALevelWithoutARecordStopsStartUp) {
  SpoiledAssets assets("Resources/Configs/LevelsConfig.json", R"("LoopedLevels": ["Level2"])",
                       R"("LoopedLevels": ["Level2", "Level9"])");
  test::EngineFixture fx(assets.dir.Path());
  wc::ScopedReportCapture reports;
  ASSERT_TRUE(fx.engine().LoadSceneNow("Initial"));
  fx.Seconds(1.5);
  const std::string& fatal = fx.engine().FatalError();
  EXPECT_NE(fatal.find("assets/Resources/Configs/LevelsConfig.json names \"Level9\""), std::string::npos) << fatal;
  EXPECT_NE(fx.engine().ActiveSceneName(), "Level1") << "no level is loaded";
}

// "red" occurs twice, with speeds 1 and 9. The id must be listed once, at its first position, and
// the lookup must give 1.
TEST(SkinsDataStorage, TheFirstRecordWithAnIdWins) {
  test::TempDir assets;
  assets.Write("Resources/Skins.json", R"({"type":"SkinsDataCollection","_data":[
      {"_id":"red","_movementSpeed":1,"_damage":2,"_armor":3},
      {"_id":"blue","_movementSpeed":4,"_damage":5,"_armor":6},
      {"_id":"red","_movementSpeed":9,"_damage":9,"_armor":9}]})");
  assets.Write("Resources/Asset.json", R"({"type":"AssetConfig","SkinsDataCollection":"Skins"})");
  test::EngineFixture fx(assets.Path(), false);
  AssetProvider provider(fx.engine().resources().Load<AssetConfig>("Asset"));
  SkinsDataStorage storage(provider);
  EXPECT_EQ(storage.GetAllSkinsId(), (std::vector<std::string>{"red", "blue"}));
  // Two forms of the lookup are covered: one returns whether the id exists and fills in a pointer,
  // the other returns the pointer itself, which is null for an unknown id.
  const SkinData* red = nullptr;
  ASSERT_TRUE(storage.GetData("red", red));
  EXPECT_EQ(red->MovementSpeed(), 1);
  EXPECT_EQ(storage.GetData("green"), nullptr);
}

}  // namespace
}  // namespace wildcat
