// Level records and skins: the lookups, and the authoring errors that stop start-up.
#include "engine/core/Log.h"
#include "game/Infrastructure/AssetManagement/AssetProvider.h"
#include "game/StaticData/LevelStaticData.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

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

struct BadLevels {
  const char* name;
  const char* a;
  const char* b;
  const char* expected;
  friend void PrintTo(const BadLevels& c, std::ostream* os) { *os << c.name; }
};

class LevelRecordErrors : public ::testing::TestWithParam<BadLevels> {};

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

INSTANTIATE_TEST_SUITE_P(
    StaticData, LevelRecordErrors,
    ::testing::Values(BadLevels{"Duplicate", R"({"type":"LevelStaticData","LevelKey":"Level1"})",
                                R"({"type":"LevelStaticData","LevelKey":"Level1"})", "share the LevelKey \"Level1\""},
                      BadLevels{"Empty", R"({"type":"LevelStaticData","LevelKey":"Level1"})",
                                R"({"type":"LevelStaticData","LevelKey":""})", "empty LevelKey"},
                      BadLevels{"Missing", R"({"type":"LevelStaticData","LevelKey":"Level1"})",
                                R"({"type":"LevelStaticData"})", "could not be read"}),
    [](const auto& param) { return std::string(param.param.name); });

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
  const SkinData* red = nullptr;
  ASSERT_TRUE(storage.GetData("red", red));
  EXPECT_EQ(red->MovementSpeed(), 1);
  EXPECT_EQ(storage.GetData("green"), nullptr);
}

}  // namespace
}  // namespace wildcat
