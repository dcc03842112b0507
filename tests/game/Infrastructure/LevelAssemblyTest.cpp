// Level assembly on a fixture level: the build order, where objects go, who gets the progress.
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Infrastructure/GameBootstrapper.h"
#include "game/Infrastructure/GameFactoryLogic/GameFactory.h"
#include "game/MinesLogic/Mine.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/UI/HUD/HeadUpDisplay.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace wildcat {
namespace {

using Json = nlohmann::ordered_json;

// The probes are created by the engine from template data and have no link to the test object, so
// they report through process-wide lists. A function-local static is built on first use, and SetUp
// has to empty it because it outlives each test.
std::vector<std::string>& Order() {
  static std::vector<std::string> order;
  return order;
}
// Probes that saw the build at the wrong stage: the HUD already wired to the mining system while
// objects were still being created, or not yet wired when the progress was handed out.
std::vector<std::string>& Misplaced() {
  static std::vector<std::string> misplaced;
  return misplaced;
}
// The last build step connects the HUD to the mining system.
bool BuildFinished() {
  // False while the HUD, its control panel or the panel's mining system is absent, so a probe may
  // ask at any stage of the build without dereferencing null.
  auto* hud = wc::FindObjectOfType<HeadUpDisplay>();
  return hud && hud->ControlPanelUI() && hud->ControlPanelUI()->MiningSystem();
}

// A progress reader that notes when it is read and which template it came with.
struct OrderProbe : wc::Component, ISavedProgressReader {
  std::string tag;
  // Exposes the tag under the same key that Probe writes into the template, which is how each
  // instance gets its own name from the data.
  void VisitFields(wc::FieldVisitor& v) override { v("tag", tag); }
  void Awake() override {
    if (BuildFinished()) Misplaced().push_back(tag + " was created after the HUD learnt of the mining system");
  }
  // Runs once the progress is handed out. By then the HUD must already know the mining system, the
  // opposite of what Awake requires, so the two checks enclose the last build step from both
  // sides.
  void LoadProgress(PlayerProgress&) override {
    Order().push_back(tag);
    if (!BuildFinished()) Misplaced().push_back(tag + " was read before the level was built");
  }
};
// The registered name is the string used as the component's "type" in the JSON; renaming the
// struct means changing Probe as well.
WC_REGISTER_COMPONENT(OrderProbe);

// Implements the writing interface as well as the reading one, and counts how often a save asks it
// for its data.
struct ProbeWriter : wc::Component, ISavedProgress {
  int updates = 0;
  void LoadProgress(PlayerProgress&) override {}
  void UpdateProgress(PlayerProgress&) override { ++updates; }
};
WC_REGISTER_COMPONENT(ProbeWriter);

class LevelAssemblyTest : public ::testing::Test {
 protected:
  // Every test edits its own copy of the real assets, so changed templates and levels reach
  // neither the source assets nor the next test.
  test::TempDir assets;

  void SetUp() override {
    Order().clear();
    Misplaced().clear();
    std::filesystem::copy(test::RealAssets(), assets.Path(), std::filesystem::copy_options::recursive);
  }
  Json Read(const std::string& rel) { return Json::parse(std::ifstream(assets.Path() / rel)); }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file, so the engine can read it straight afterwards.
  void Write(const std::string& rel, const Json& j) { std::ofstream(assets.Path() / rel) << j.dump(1); }
  // Adds a probe child to a template; `active` false puts it on an inactive child.
  void Probe(const std::string& path, const std::string& tag, bool active = true) {
    std::string rel = "Resources/" + path + ".json";
    Json j = Read(rel);
    // The probe goes on a child of its own at the end of the list, leaving the template's existing
    // objects and components as they are.
    j["children"].push_back({{"name", "Probe-" + tag}, {"active", active},
                             {"components", Json::array({{{"type", "OrderProbe"}, {"tag", tag}}})}});
    Write(rel, j);
  }
  // Replaces the whole scene: whatever the real Level1 held is gone, and the given objects are all
  // that remains.
  void Level(const Json& objects) { Write("Scenes/Level1.json", Json{{"objects", objects}}); }
  // Builds a scene object with a single component. The keys in `extra` are copied next to "type",
  // so a mine marker can carry its "_mineType".
  static Json Marker(const char* name, const char* type, wc::Vec3 p, Json extra = Json::object()) {
    Json c = {{"type", type}};
    for (auto& [k, v] : extra.items()) c[k] = v;
    // Json::array is spelled out because a brace list with one element can also be taken as a copy
    // of that element, and "components" has to be an array.
    return {{"name", name}, {"position", {p.x, p.y, p.z}}, {"components", Json::array({c})}};
  }
};

TEST_F(LevelAssemblyTest, BuildsInTheFixedOrderAndInformsReadersInThatOrder) {
  // Template path and tag, listed in build order except for the mines, whose order comes from the
  // scene.
  const char* paths[][2] = {{"Hero/Hero", "hero"},
                            {"Mines/Mine1", "mine1"},
                            {"Mines/Mine2", "mine2"},
                            {"Factories/Factory1", "factory"},
                            {"GoldFactory/GoldFactory", "gold"},
                            {"FuelStation/FuelStation", "fuel"},
                            {"MinesEntersObserver/MinesEntersObserver", "enters"},
                            {"UpgradesPointsEntersObserver/UpgradesPointsEntersObserver", "points"},
                            {"WorkersSystem/WorkersSystem", "workers"},
                            {"HUD/HUD", "hud"},
                            {"MiningSystem/MiningSystem", "mining"},
                            {"ControlPanel/ControlPanel", "desk"},
                            {"MinesExitsObserver/MinesExitsObserver", "exits"},
                            {"Camera/RootCamera", "camera"},
                            {"ClientsController/ClientsController", "clients"},
                            {"GoldClientsController/GoldClientsController", "goldClients"},
                            {"Tutorial/Tutorial", "tutorial"}};
  for (auto& p : paths) Probe(p[0], p[1]);
  // The markers stand in a different order from the build: the gold clients come first here but
  // are read next to last, and the hero is third but read first. A build that simply followed the
  // scene would fail the comparison.
  Level(Json::array({Marker("goldClients", "GoldClientsControllerTag", {0, 0, -9}),
                     Marker("m2", "MineTag", {7, 0, 3}, {{"_mineType", "Mine2"}}),
                     Marker("hero", "HeroPointTag", {1, 0, 2}), Marker("fuel", "FuelStationTag", {0, 0, 5}),
                     Marker("m1", "MineTag", {-7, 0, 3}, {{"_mineType", "Mine1"}}),
                     Marker("gold", "GoldFactoryTag", {0, 0, 8}), Marker("workers", "WorkersSystemTag", {5, 0, 5}),
                     Marker("factory", "FactoryTag", {9, 0, 0}, {{"_factoryType", "Factory1"}}),
                     Marker("observer", "MinesOilDepositsObserver", {0, 0, 0})}));
  test::EngineFixture fx(assets.Path());
  ASSERT_TRUE(fx.engine().LoadSceneNow("Initial"));
  // Long enough for the one-second wait at start-up, the half-second curtain and the frames in
  // which the level is loaded and built.
  fx.Seconds(2.5);
  ASSERT_TRUE(fx.engine().FatalError().empty()) << fx.engine().FatalError();
  // Markers are taken in the scene's order: Mine2 was placed before Mine1.
  EXPECT_EQ(Order(), (std::vector<std::string>{"hero", "mine2", "mine1", "factory", "gold", "fuel", "enters", "points",
                                               "workers", "hud", "mining", "desk", "exits", "camera", "clients",
                                               "goldClients", "tutorial"}));
  // Every Construct runs before any LoadProgress, and the HUD learns of the mining system last.
  EXPECT_EQ(Misplaced(), std::vector<std::string>{});

  auto mines = fx.engine().FindObjectsOfType<Mine>();
  ASSERT_EQ(mines.size(), 2u);
  EXPECT_EQ(mines[0]->MineType(), MineType::Mine2);
  EXPECT_EQ(mines[0]->transform().position(), wc::Vec3(7, 0, 3)) << "placed at its marker";
  EXPECT_EQ(mines[1]->transform().position(), wc::Vec3(-7, 0, 3));
  // Checked first, because two null observers would also compare equal and let the next line pass.
  ASSERT_NE(mines[0]->ExitsObserver(), nullptr);
  EXPECT_EQ(mines[0]->ExitsObserver(), mines[1]->ExitsObserver()) << "both mines share one exits observer";
}

// Both probes sit on the same template and differ in their active flag alone, so the missing tag
// can be put down to that flag.
TEST_F(LevelAssemblyTest, AReaderOnAnInactiveChildIsNeverRegistered) {
  Probe("Mines/Mine1", "active");
  Probe("Mines/Mine1", "inactive", false);
  test::EngineFixture fx(assets.Path());
  ASSERT_TRUE(fx.engine().LoadSceneNow("Initial"));
  fx.Seconds(2.5);
  EXPECT_EQ(Order(), std::vector<std::string>{"active"});
}

TEST_F(LevelAssemblyTest, AReaderThatAlsoWritesSitsInBothListsAndWritesBeforeEachSave) {
  Json j = Read("Resources/Tutorial/Tutorial.json");
  j["components"].push_back({{"type", "ProbeWriter"}});
  Write("Resources/Tutorial/Tutorial.json", j);
  test::EngineFixture fx(assets.Path());
  ASSERT_TRUE(fx.engine().LoadSceneNow("Initial"));
  fx.Seconds(2.5);
  auto* factory = AllServices::Container().Single<IGameFactory>();
  auto* writer = fx.engine().FindObjectOfType<ProbeWriter>();
  ASSERT_NE(writer, nullptr);
  // An exact count: with the shipped level and templates the added probe is the one writer, so a
  // new writer in the game's data changes this number.
  EXPECT_EQ(factory->ProgressWriters().size(), 1u);
  bool inReaders = false;
  // The cast moves the pointer to the reader base inside the component, so both sides compare
  // addresses of the same base type.
  for (auto& r : factory->ProgressReaders()) inReaders |= r.get() == static_cast<ISavedProgressReader*>(writer);
  EXPECT_TRUE(inReaders);
  AllServices::Container().Single<ISaveLoadService>()->SaveProgress();
  EXPECT_EQ(writer->updates, 1);
}

TEST_F(LevelAssemblyTest, ALevelWithoutItsHeroMarkerStopsWithAMessage) {
  // The observer marker stays in, so the hero's marker is the one the build misses first.
  Level(Json::array({Marker("observer", "MinesOilDepositsObserver", {0, 0, 0})}));
  test::EngineFixture fx(assets.Path());
  wc::ScopedReportCapture reports;
  // Loading the first scene still succeeds; the missing marker shows up later, when Level1 is
  // built, and is reported through FatalError.
  ASSERT_TRUE(fx.engine().LoadSceneNow("Initial"));
  fx.Seconds(2.5);
  EXPECT_NE(fx.engine().FatalError().find("HeroPointTag"), std::string::npos);
}

}  // namespace
}  // namespace wildcat
