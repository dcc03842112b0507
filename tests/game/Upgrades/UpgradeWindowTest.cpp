// The upgrade window on its real templates, pressed through the UI as a finger would: opening on
// a category, tabs, the close button and leaving the point with their analytics and camera
// framings; the rows' texts, availability, prices and cells; purchases and refusals.
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/platform/Analytics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiModule.h"
#include "game/Infrastructure/CameraLogic/RootCamera.h"
#include "game/UI/HUD/UpgradeLogic/UpgradePanelsHolder.h"
#include "game/UpgradeLogic/UpgradesPointsEntersObserver.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace wildcat {
namespace {

// Every table the same unless a test says otherwise: five values, so four cells.
std::shared_ptr<UpgradesConfig> MakeConfig() {
  auto c = std::make_shared<UpgradesConfig>();
  // The first list holds the value at each level, the second the price of leaving that level:
  // going from level 2 to 3 costs 70. Level 4 is the last, so the fifth price is never paid.
  ValuePriceData five{{10, 11.5f, 13, 15, 18}, {50, 60, 70, 80, 80}};
  for (ValuePriceData* t : {&c->FuelStationRespawnLevelsData, &c->FuelStationCapacityLevelsData, &c->HeroCapacityLevelsData,
                            &c->HeroMovementSpeedLevelsData, &c->DrillForceLevelsData, &c->DrillSizeLevelsData,
                            &c->ManipulatorFuelCapacityData})
    *t = five;
  return c;
}

// Category events go in through Enter and Exit, which raise them on the observer without any point
// or car, while presses go through the input module and the UI. What comes out is read from the
// window's objects, the progress, the camera rig and the analytics lines. Nothing but the engine,
// its modules and the tables exists until a test calls Build.
class UpgradeWindowTest : public ::testing::Test {
 protected:
  test::EngineFixture fx;
  wc::Engine& e = fx.engine();
  wc::InputModule& input = e.AddModule(std::make_unique<wc::InputModule>());
  wc::UiModule& ui = e.AddModule(std::make_unique<wc::UiModule>());
  // Tests edit these tables before Build, because the progress and the window are made from them
  // there.
  std::shared_ptr<UpgradesConfig> config = MakeConfig();
  std::unique_ptr<PlayerProgress> progress;
  RootCamera* rig = nullptr;
  UpgradesPointsEntersObserver* points = nullptr;
  UpgradePanelsHolder* window = nullptr;
  std::vector<nlohmann::json> analytics;

  // Builds the window the way level assembly does: made, constructed, then every reader on it
  // gets the progress. Tests that change the tables call it again first.
  void Build() {
    progress = std::make_unique<PlayerProgress>("Level1", *config);
    rig = wc::TemplateRef<RootCamera>("Camera/RootCamera").Instantiate();
    // This observer gets no points: the tests raise its two events themselves.
    points = &e.CreateObject("points").AddComponent<UpgradesPointsEntersObserver>();
    auto& canvas = e.CreateObject("HUD");
    canvas.AddComponent<wc::Canvas>();
    window = wc::TemplateRef<UpgradePanelsHolder>("HUD/UpgradeWindow").InstantiateUnder(canvas.transform());
    window->Construct(points, *config);
    for (auto* reader : window->gameObject().GetComponentsInChildren<ISavedProgressReader>(false))
      reader->LoadProgress(*progress);
    // The window starts in this frame and hides itself, so tests begin with it closed.
    fx.Frames(1);
  }
  void SetUp() override {
    wc::Analytics::SetObserver([this](const std::string& l) {
      auto j = nlohmann::json::parse(l);
      // Purchases and cash changes may also report the flow of cash; dropping those lines keeps
      // the lists below to menus and upgrades, and lets Events().back() name the purchase just
      // made.
      if (j["event"] != "resource_flow") analytics.push_back(j);
    });
  }
  // The observer is global and its callback holds this fixture, so it must be gone before the
  // fixture is.
  void TearDown() override { wc::Analytics::SetObserver(nullptr); }

  // Flattens each report to one string: the event, then the menu if there is one, then the item
  // and its level, as in "item_upgraded player_car_capacity 3". A report with an item must have a
  // level too.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (auto& j : analytics) {
      std::string s = j["event"].get<std::string>();
      if (j.contains("menu")) s += " " + j["menu"].get<std::string>();
      if (j.contains("item_id")) s += " " + j["item_id"].get<std::string>() + " " + std::to_string(j["level"].get<int>());
      out.push_back(s);
    }
    return out;
  }
  void Enter(UpgradeType t) { points->HeroEnteredToUpgradePoint.Invoke(t); }
  void Exit(UpgradeType t) { points->HeroExitedToUpgradePoint.Invoke(t); }
  wc::GameObject& At(const std::string& path) {
    wc::Transform* t = window->transform().Find(path);
    // An ASSERT can't be used in a function that returns a value, so the path is only recorded
    // here. It has to exist, since the next line dereferences it.
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  // A finger down on the object's centre, and up the next frame.
  void Tap(const std::string& path) {
    // The centre is taken before the press, so down and up hit the same spot even if the object
    // moves in between. The object has to be on screen for the UI to find it there.
    wc::Vec2 at = At(path).GetComponent<wc::RectTransform>()->ScreenCenter();
    input.InjectPointerDown(1, at);
    fx.Frames(1);
    input.InjectPointerUp(1, at);
    fx.Frames(1);
  }
  UpgradeStatPanel& Row(const std::string& path) { return *At(path).GetComponent<UpgradeStatPanel>(); }
  std::string Label(const std::string& path) { return At(path).GetComponent<wc::Text>()->text(); }
  // Asks whether the object and all its parents are active. Where a page's own switch matters, the
  // tests read activeSelf instead, as a page can stay on inside a hidden window.
  bool Shown(const std::string& path) { return At(path).activeInHierarchy(); }
  float Fov() { return rig->GetCamera()->fieldOfView(); }
};

TEST_F(UpgradeWindowTest, AnEntryOpensItsCategoryInTheCloseFramingAndReportsTheMenu) {
  Build();
  EXPECT_FALSE(window->IsOpen()) << "hidden once it has started";
  Enter(UpgradeType::Hero);
  EXPECT_TRUE(window->IsOpen());
  ASSERT_NE(window->ShownPanel(), nullptr);
  EXPECT_EQ(window->ShownPanel()->UpgradeType(), UpgradeType::Hero);
  EXPECT_FALSE(Shown("Window/Pages/Drill"));
  EXPECT_FALSE(Shown("Window/Pages/FuelStation"));
  EXPECT_TRUE(Shown("Window/Tabs/Hero/Selected")) << "the chosen tab stands out";
  EXPECT_FALSE(Shown("Window/Tabs/Drill/Selected"));
  // Every page asked for the wide framing before the shown one asked for the close one.
  EXPECT_EQ(rig->Offset(), RootCamera::kCloseOffset);
  // The offset is expected at once, the field of view only after this wait, so a check of Fov()
  // right after an entry would be too early.
  fx.Seconds(0.6);
  EXPECT_NEAR(Fov(), RootCamera::kCloseFieldOfView, 1e-3f);
  EXPECT_EQ(Events(), std::vector<std::string>{"menu_opened upgrade_window"});
}

TEST_F(UpgradeWindowTest, TabsSwitchPagesAndKeepTheWindowOpenWithoutReports) {
  Build();
  Enter(UpgradeType::Drill);
  fx.Frames(2);
  Tap("Window/Tabs/FuelStation");
  EXPECT_TRUE(window->IsOpen());
  EXPECT_EQ(window->ShownPanel()->UpgradeType(), UpgradeType::FuelStation);
  EXPECT_FALSE(Shown("Window/Pages/Drill"));
  EXPECT_TRUE(Shown("Window/Tabs/FuelStation/Selected"));
  EXPECT_FALSE(Shown("Window/Tabs/Drill/Selected"));
  EXPECT_EQ(rig->Offset(), RootCamera::kCloseOffset);
  // The one report comes from the entry; changing the page adds none.
  EXPECT_EQ(Events(), std::vector<std::string>{"menu_opened upgrade_window"});
}

TEST_F(UpgradeWindowTest, TheCloseButtonReportsAndHidesOnlyTheWindowUntilTheNextEntry) {
  Build();
  Enter(UpgradeType::Hero);
  fx.Frames(2);
  Tap("Window/Tabs/Close");
  EXPECT_FALSE(window->IsOpen());
  EXPECT_EQ(Events(), (std::vector<std::string>{"menu_opened upgrade_window", "menu_closed upgrade_window"}));
  // The page keeps its state and the camera its close view while the car stays in the point.
  EXPECT_TRUE(At("Window/Pages/Hero").activeSelf());
  // No exit is raised during this second, so whatever changed the camera or the window here would
  // do so by itself.
  fx.Seconds(1);
  EXPECT_EQ(rig->Offset(), RootCamera::kCloseOffset);
  EXPECT_NEAR(Fov(), RootCamera::kCloseFieldOfView, 1e-3f);
  EXPECT_FALSE(window->IsOpen()) << "staying in the point does not reopen it";

  Exit(UpgradeType::Hero);
  EXPECT_FALSE(At("Window/Pages/Hero").activeSelf());
  EXPECT_EQ(rig->Offset(), RootCamera::kWideOffset);
  fx.Seconds(0.6);
  EXPECT_NEAR(Fov(), RootCamera::kWideFieldOfView, 1e-3f);
  // The two are the opening and the press on the close button.
  EXPECT_EQ(Events().size(), 2u) << "leaving the point is not reported";

  Enter(UpgradeType::Drill);
  EXPECT_EQ(window->ShownPanel()->UpgradeType(), UpgradeType::Drill) << "a new entry opens on its own category";
}

TEST_F(UpgradeWindowTest, LeavingThePointWithTheWindowOpenClosesItSilently) {
  Build();
  Enter(UpgradeType::FuelStation);
  // No frame runs between the entry, the exit and the checks, so the window has to do its work
  // inside the event handlers.
  Exit(UpgradeType::FuelStation);
  EXPECT_FALSE(window->IsOpen());
  for (const char* page : {"Window/Pages/Drill", "Window/Pages/Hero", "Window/Pages/FuelStation"})
    EXPECT_FALSE(At(page).activeSelf()) << page;
  EXPECT_EQ(rig->Offset(), RootCamera::kWideOffset);
  EXPECT_EQ(Events(), std::vector<std::string>{"menu_opened upgrade_window"});
}

TEST_F(UpgradeWindowTest, ARowShowsItsLevelValuesAndPriceAndFollowsTheCash) {
  // At level 0 the row shows the value 6, the next value 7 and the price 120. The different
  // numbers make a wrong table or index visible.
  config->HeroMovementSpeedLevelsData = {{6, 7, 8, 9, 10}, {120, 200, 330, 500, 500}};
  Build();
  progress->CashData.CashCount = 119;
  Enter(UpgradeType::Hero);
  UpgradeStatPanel& speed = Row("Window/Pages/Hero/Speed");
  EXPECT_EQ(Label("Window/Pages/Hero/Speed/Level/Text"), "LVL. 1") << "level 0 shows as 1";
  // The escape is an arrow to the right: the value in force in grey, then the next one in green.
  EXPECT_EQ(Label("Window/Pages/Hero/Speed/Bonus"), "<color=\"grey\">6<color=\"green\">\u21927");
  EXPECT_EQ(Label("Window/Pages/Hero/Speed/Buy/Price"), "120");
  EXPECT_FALSE(speed.CanBuy()) << "119 is short of 120";
  // Cash collected while the window is open (or hidden) reaches the row without reopening it.
  progress->CashData.AddCash(1);
  // 119 + 1 = 120 is exactly the price, so having just enough must count as enough.
  EXPECT_TRUE(speed.CanBuy());
  Exit(UpgradeType::Hero);
  // Back to 119, one short again. The page is closed by now, so only a row that still listens to
  // the cash can notice.
  progress->CashData.TakeCash(1);
  EXPECT_FALSE(speed.CanBuy()) << "rows follow the cash while hidden too";
}

TEST_F(UpgradeWindowTest, AFractionalPriceIsComparedAsItIsAndPaidTruncated) {
  config->HeroCapacityLevelsData = {{20, 30, 45, 60, 80}, {99.5f, 150, 200, 250, 250}};
  Build();
  progress->CashData.CashCount = 99;
  Enter(UpgradeType::Hero);
  fx.Frames(2);
  EXPECT_EQ(Label("Window/Pages/Hero/Capacity/Buy/Price"), "99.5");
  // Cash is a whole number, and 99 is less than 99.5. Cutting the price to 99 before comparing
  // would let this purchase through.
  EXPECT_FALSE(Row("Window/Pages/Hero/Capacity").CanBuy());
  progress->CashData.AddCash(1);
  Tap("Window/Pages/Hero/Capacity/Buy");
  // With 100 the price of 99.5 is met, and the amount taken is cut to 99, which leaves 1.
  EXPECT_EQ(progress->CashData.CashCount, 1) << "100 less 99";
  EXPECT_EQ(progress->UpgradeLevelsData.HeroCarUpgradeData.CapacityData.CurrentLevel, 1);
  EXPECT_EQ(Label("Window/Pages/Hero/Capacity/Level/Text"), "LVL. 2");
  EXPECT_EQ(Label("Window/Pages/Hero/Capacity/Buy/Price"), "150");
}

TEST_F(UpgradeWindowTest, APressWithTooLittleCashChangesNothingButTheFeedback) {
  Build();
  // One short of the first price, 50.
  progress->CashData.CashCount = 49;
  Enter(UpgradeType::Drill);
  fx.Frames(2);
  // Both directions are counted, so cash taken and then given back would show as well, though the
  // sum came out the same.
  int cashEvents = 0;
  auto a = progress->CashData.Decreased.Subscribe([&](int) { ++cashEvents; });
  auto b = progress->CashData.Increased.Subscribe([&](int) { ++cashEvents; });
  wc::Color price = At("Window/Pages/Drill/DrillPower/Buy/Price").GetComponent<wc::Text>()->color();
  Tap("Window/Pages/Drill/DrillPower/Buy");
  EXPECT_EQ(progress->CashData.CashCount, 49);
  EXPECT_EQ(cashEvents, 0);
  EXPECT_EQ(progress->UpgradeLevelsData.ManipulatorUpgradeData.ForceData.CurrentLevel, 0);
  EXPECT_NE(At("Window/Pages/Drill/DrillPower/Buy/Price").GetComponent<wc::Text>()->color(), price)
      << "the price flashes to say why";
  fx.Seconds(1);
  // The colour must come back to the one noted before the press, and a second is allowed for that.
  EXPECT_EQ(At("Window/Pages/Drill/DrillPower/Buy/Price").GetComponent<wc::Text>()->color(), price);
  EXPECT_EQ(Events(), std::vector<std::string>{"menu_opened upgrade_window"});
}

TEST_F(UpgradeWindowTest, BuyingReportsTheNewLevelUpToTheLastWhereTheBadgeTakesOver) {
  Build();
  progress->CashData.CashCount = 10000;
  // Set after Build and before the entry, so the row has to show the progress as it stands when
  // its page opens.
  progress->UpgradeLevelsData.HeroCarUpgradeData.CapacityData.CurrentLevel = 2;
  Enter(UpgradeType::Hero);
  fx.Frames(2);
  const std::string row = "Window/Pages/Hero/Capacity";
  auto* cells = At(row + "/Cells").GetComponent<LevelCellsController>();
  EXPECT_EQ(cells->SpawnedCells().size(), 4u) << "five values, four cells";
  EXPECT_EQ(cells->FilledCount(), 2);
  Tap(row + "/Buy");
  EXPECT_EQ(Events().back(), "item_upgraded player_car_capacity 3") << "level 2 to 3 reports 3";
  // The price at level 2 is the third in the list, 70.
  EXPECT_EQ(progress->CashData.CashCount, 10000 - 70);
  EXPECT_EQ(cells->FilledCount(), 3);
  Tap(row + "/Buy");
  // The second purchase goes from level 3 to 4 for 80. Four is the last index of five values, so
  // all four cells are filled and the label, one higher, says 5.
  EXPECT_EQ(progress->UpgradeLevelsData.HeroCarUpgradeData.CapacityData.CurrentLevel, 4);
  EXPECT_EQ(Label(row + "/Level/Text"), "LVL. 5");
  EXPECT_EQ(cells->FilledCount(), 4);
  EXPECT_FALSE(Shown(row + "/Buy"));
  EXPECT_TRUE(Shown(row + "/Max"));
  EXPECT_EQ(Label(row + "/Bonus"), "<color=\"green\">18") << "only the value in force at the last level";
  // At the last level nothing can be bought: the press lands on the badge.
  int cash = progress->CashData.CashCount;
  Tap(row + "/Max");
  EXPECT_EQ(progress->CashData.CashCount, cash);
  EXPECT_EQ(progress->UpgradeLevelsData.HeroCarUpgradeData.CapacityData.CurrentLevel, 4);
  EXPECT_FALSE(Row(row).CanBuy());
  // Reopened later the badge stays: nothing shows the buy button again.
  Exit(UpgradeType::Hero);
  Enter(UpgradeType::Hero);
  EXPECT_FALSE(Shown(row + "/Buy"));
}

TEST_F(UpgradeWindowTest, EveryRowReportsItsOwnStatAndMovesItsOwnRecord) {
  Build();
  progress->CashData.CashCount = 10000;
  struct Case {
    UpgradeType page;
    const char* row;
    const char* itemId;
    // A plain function pointer, because the progress is passed in when a case is checked. The
    // lambdas spell out their return type: without it they would return a copy and not convert to
    // this type.
    const UpgradeData& (*record)(const PlayerProgress&);
  };
  const Case cases[] = {
      {UpgradeType::Drill, "Window/Pages/Drill/DrillPower", "manipulator_force",
       [](const PlayerProgress& p) -> const UpgradeData& { return p.UpgradeLevelsData.ManipulatorUpgradeData.ForceData; }},
      {UpgradeType::Drill, "Window/Pages/Drill/DrillSize", "manipulator_size",
       [](const PlayerProgress& p) -> const UpgradeData& { return p.UpgradeLevelsData.ManipulatorUpgradeData.SizeData; }},
      {UpgradeType::Drill, "Window/Pages/Drill/FuelTank", "manipulator_fuel_capacity",
       [](const PlayerProgress& p) -> const UpgradeData& { return p.UpgradeLevelsData.ManipulatorUpgradeData.FuelCapacityData; }},
      {UpgradeType::Hero, "Window/Pages/Hero/Speed", "player_car_movement_speed",
       [](const PlayerProgress& p) -> const UpgradeData& { return p.UpgradeLevelsData.HeroCarUpgradeData.MovementSpeedData; }},
      {UpgradeType::Hero, "Window/Pages/Hero/Capacity", "player_car_capacity",
       [](const PlayerProgress& p) -> const UpgradeData& { return p.UpgradeLevelsData.HeroCarUpgradeData.CapacityData; }},
      {UpgradeType::FuelStation, "Window/Pages/FuelStation/BarrelSize", "fuel_station_capacity",
       [](const PlayerProgress& p) -> const UpgradeData& { return p.UpgradeLevelsData.FuelStationsUpgradeData.CapacityData; }},
      {UpgradeType::FuelStation, "Window/Pages/FuelStation/RefillTime", "fuel_respawn_time",
       [](const PlayerProgress& p) -> const UpgradeData& { return p.UpgradeLevelsData.FuelStationsUpgradeData.RespawnTimeData; }},
  };
  int capacityUpgrades = 0;
  // The event belongs to the class and not to one object, so it can be heard without a pump in the
  // scene.
  wc::Subscription heard = PumpControlls::OnUpgrade().Subscribe([&] { ++capacityUpgrades; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Enter(c.page);
    fx.Frames(2);
    // The count runs on through all the cases, so each one compares it with its value just before
    // the tap.
    int heardBefore = capacityUpgrades;
    Tap(std::string(c.row) + "/Buy");
    EXPECT_EQ(c.record(*progress).CurrentLevel, 1);
    EXPECT_EQ(capacityUpgrades - heardBefore, std::string(c.itemId) == "player_car_capacity" ? 1 : 0)
        << "only the car's capacity row tells the class-wide upgrade event";
    EXPECT_EQ(Events().back(), std::string("item_upgraded ") + c.itemId + " 1");
    EXPECT_EQ(Row(c.row).ItemId(), c.itemId);
    // Leaving the point closes the page, so the next case opens its own from a closed window.
    Exit(c.page);
  }
  // Seven purchases at 50 each; nothing else moved.
  EXPECT_EQ(progress->CashData.CashCount, 10000 - 7 * 50);
}

TEST_F(UpgradeWindowTest, OpeningWhooshesABuyChimesARefusalBuzzesAndClosingWhooshes) {
  Build();
  auto playing = [this](const std::string& path) { return At(path).GetComponent<wc::AudioSource>()->IsPlaying(); };
  EXPECT_FALSE(playing("Window/OpenSound")) << "not when the level is built";
  // Exactly one purchase: the first press takes all 50, and the second is refused with 0 left.
  progress->CashData.CashCount = 50;
  Enter(UpgradeType::Drill);
  fx.Frames(2);
  EXPECT_TRUE(playing("Window/OpenSound"));
  Tap("Window/Pages/Drill/DrillSize/Buy");
  EXPECT_TRUE(playing("Window/Pages/Drill/DrillSize/BuySound"));
  EXPECT_FALSE(playing("Window/Pages/Drill/DrillSize/RefusedSound"));
  Tap("Window/Pages/Drill/FuelTank/Buy");  // nothing left to pay with
  EXPECT_TRUE(playing("Window/Pages/Drill/FuelTank/RefusedSound"));
  EXPECT_FALSE(playing("Window/Pages/Drill/FuelTank/BuySound"));
  Tap("Window/Tabs/Close");
  // This source lies beside the Window object and not under it, so it can go on playing once the
  // window is hidden.
  EXPECT_TRUE(playing("CloseSound"));
}

TEST(UpgradeStatPanelFormat, PricesAndValuesInTheGeneralFormat) {
  struct Case {
    float value;
    const char* text;
  };
  // 1000000 guards against the usual general format with six digits, which would print 1e+06. 1.15
  // has no exact float, so the digits must be limited for it to come out short.
  const Case cases[] = {{120, "120"}, {99.5f, "99.5"}, {1.15f, "1.15"}, {0, "0"}, {11.5f, "11.5"}, {1000000, "1000000"}};
  for (const Case& c : cases) EXPECT_EQ(UpgradeStatPanel::FormatValue(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace wildcat
