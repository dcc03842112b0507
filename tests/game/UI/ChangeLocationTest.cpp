// The move to the next location in the running game: the offer after the oil is used up (again
// after every later visit), the press that pays and celebrates at once, and after the delay the
// save on the next level before that level loads; a restart then opens it.
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Analytics.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiModule.h"
#include "game/Infrastructure/GameBootstrapper.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/MinesLogic/MinesOilDepositsObserver.h"
#include "game/UI/HUD/HeadUpDisplay.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace wildcat {
namespace {

class ChangeLocationTest : public ::testing::Test {
 protected:
  test::EngineFixture fx;
  std::vector<std::string> analytics;

  void SetUp() override {
    wc::Analytics::SetObserver([this](const std::string& l) {
      auto j = nlohmann::json::parse(l);
      j.erase("time");
      if (j["event"].get<std::string>().rfind("progression_", 0) == 0) analytics.push_back(j.dump());
    });
  }
  void TearDown() override { wc::Analytics::SetObserver(nullptr); }

  void Boot() {
    ASSERT_TRUE(fx.engine().LoadSceneNow("Initial"));
    fx.Seconds(3);
    ASSERT_TRUE(InLoop());
    analytics.clear();  // the tutorial's first step tells the first level's start on a new game
  }
  bool InLoop() {
    auto* b = fx.engine().FindObjectOfType<GameBootstrapper>();
    if (!b || !b->GetGame()) return false;
    GameStateMachine& m = *b->GetGame()->StateMachine;
    return m.ActiveState() == m.GetState<GameLoopState>();
  }
  bool Loading() {
    auto* b = fx.engine().FindObjectOfType<GameBootstrapper>();
    GameStateMachine& m = *b->GetGame()->StateMachine;
    return m.ActiveState() == m.GetState<LoadLevelState>();
  }
  PlayerProgress& Progress() { return *AllServices::Container().Single<IPersistentProgressService>()->Progress(); }
  ChangeLocationPanel& Panel() { return *wc::FindObjectOfType<HeadUpDisplay>()->ChangeLocationPanel(); }
  void OilUsedUp() { wc::FindObjectOfType<MinesOilDepositsObserver>()->AllOilDepositsEnded.Invoke(); }
  std::string Stored() { return fx.store()->Get("Progress").value_or(""); }
};

TEST_F(ChangeLocationTest, TheOfferComesBackAfterEveryLaterVisit) {
  Boot();
  ChangeLocationPanel& panel = Panel();
  EXPECT_FALSE(panel.IsOffered());
  wc::Transform& button = panel.NextLevelButton()->transform();
  EXPECT_EQ(button.localScale(), wc::Vec3(0));
  OilUsedUp();
  EXPECT_TRUE(panel.IsOffered());
  fx.Seconds(1);
  EXPECT_NEAR(button.localScale().x, 1, 1e-4f) << "the button grows in";
  // Another visit that ends with the oil used up: offered again, the button back at full size.
  button.SetLocalScale(wc::Vec3(0.2f));
  OilUsedUp();
  fx.Seconds(1);
  EXPECT_TRUE(panel.IsOffered());
  EXPECT_NEAR(button.localScale().x, 1, 1e-4f);
}

TEST_F(ChangeLocationTest, ThePressPaysAtOnceThenSavesTheNextLevelBeforeLoadingIt) {
  Boot();
  ChangeLocationPanel& panel = Panel();
  const int reward = panel.CashRewardValue();
  ASSERT_GT(reward, 0);
  ASSERT_EQ(panel.SecondLevelName(), "Level2");
  Progress().CashData.CashCount = 30;
  int started = 0;
  auto sub = panel.TransitionOnNextLocationStarted.Subscribe([&] { ++started; });
  OilUsedUp();
  fx.Seconds(1);
  panel.NextLevelButton()->onClick.Invoke();
  // At once: the reward, its label, the celebration and the level's end.
  EXPECT_EQ(Progress().CashData.CashCount, 30 + reward);
  EXPECT_EQ(panel.transform().Find("Offer/Reward/Amount")->gameObject().GetComponent<wc::Text>()->text(),
            "+ " + std::to_string(reward));
  EXPECT_EQ(started, 1);
  for (const char* sound : {"RewardSound", "FanfareSound"})
    EXPECT_TRUE(panel.transform().Find(sound)->gameObject().GetComponent<wc::AudioSource>()->IsPlaying()) << sound;
  EXPECT_EQ(analytics, std::vector<std::string>{R"({"event":"progression_completed","level_id":0})"});
  EXPECT_EQ(Progress().LevelData.CurrentLevel, "Level1") << "the level changes only after the delay";
  // A second press while it moves on pays nothing more.
  panel.NextLevelButton()->onClick.Invoke();
  EXPECT_EQ(Progress().CashData.CashCount, 30 + reward);

  // The delay, frame by frame, until the level state is entered: by then the store holds the next
  // level with the reward, and the level started was reported.
  int frames = 0;
  while (!Loading() && frames < 300) fx.Frames(1), ++frames;
  ASSERT_TRUE(Loading());
  EXPECT_NEAR(frames / 30.0, 2.5, 0.1) << "the panel's delay before loading";
  EXPECT_NE(Stored().find("\"CurrentLevel\":\"Level2\""), std::string::npos) << Stored();
  EXPECT_NE(Stored().find("\"CashCount\":" + std::to_string(30 + reward)), std::string::npos) << Stored();
  EXPECT_EQ(analytics.back(), R"({"event":"progression_started","level_id":2})");
  EXPECT_EQ(fx.engine().ActiveSceneName(), "Level1") << "the scene is replaced behind the curtain, later";
  fx.Seconds(2);
  EXPECT_EQ(fx.engine().ActiveSceneName(), "Level2");
  EXPECT_TRUE(InLoop());
  EXPECT_EQ(Progress().CashData.CashCount, 30 + reward);
  EXPECT_EQ(started, 1);

  // A restart opens the next location with the reward in the cash.
  fx.Restart();
  ASSERT_TRUE(fx.engine().LoadSceneNow("Initial"));
  fx.Seconds(3);
  EXPECT_EQ(fx.engine().ActiveSceneName(), "Level2");
  EXPECT_EQ(Progress().CashData.CashCount, 30 + reward);
}

TEST_F(ChangeLocationTest, TheNextLocationOpensWithFreshMines) {
  // Mine1 used up, a dig into Mine2 and a low tank: the next location's mines of the same types
  // are new ground with full tanks, or its Mine1 would be the empty one left behind.
  Boot();
  MineData& mine1 = Progress().MinesData.GetData(MineType::Mine1);
  mine1.DestroyedGroundBlocksIds = {3, 4};
  mine1.DestroyedOilDepositsIds = {0, 1, 2};
  Progress().MinesData.GetData(MineType::Mine2).DestroyedGroundBlocksIds = {7};
  FuelData& fuel = Progress().FuelsData.GetFuelData(MineType::Mine1);
  fuel.SetMaxFuelValue(130);
  fuel.SetCurrentFuelCount(12);
  OilUsedUp();
  fx.Seconds(1);
  Panel().NextLevelButton()->onClick.Invoke();
  EXPECT_EQ(Progress().MinesData.GetData(MineType::Mine1).DestroyedOilDepositsIds.size(), 3u)
      << "the records stay as they are while the level is still on screen";
  int frames = 0;
  while (!Loading() && frames < 300) fx.Frames(1), ++frames;
  ASSERT_TRUE(Loading());
  EXPECT_NE(Stored().find(R"("DestroyedGroundBlocksIds":[],"DestroyedOilDepositsIds":[])"), std::string::npos) << Stored();
  EXPECT_EQ(Stored().find(R"("DestroyedOilDepositsIds":[0)"), std::string::npos) << Stored();
  EXPECT_EQ(Stored().find(R"("DestroyedGroundBlocksIds":[7])"), std::string::npos) << Stored();
  EXPECT_NE(Stored().find(R"("CurrentFuelCount":130,"MaxFuelCount":130)"), std::string::npos)
      << "a full tank of the upgraded size: " << Stored();
  fx.Seconds(2);
  ASSERT_EQ(fx.engine().ActiveSceneName(), "Level2");
  EXPECT_TRUE(Progress().MinesData.GetData(MineType::Mine1).DestroyedOilDepositsIds.empty());
}

TEST_F(ChangeLocationTest, TheOfferNeverTakesAPressMeantForAWindow) {
  // The NEXT LOCATION button crosses the middle of the screen, where the upgrade pages have rows:
  // with the move offered, every button of every page and of the hire card still takes its press.
  wc::Screen::SetSize(540, 960);
  fx.engine().AddModule(std::make_unique<wc::InputModule>());
  fx.engine().AddModule(std::make_unique<wc::UiModule>());
  Boot();
  OilUsedUp();
  fx.Seconds(1);
  ASSERT_TRUE(Panel().IsOffered());
  auto* hud = wc::FindObjectOfType<HeadUpDisplay>();
  auto pressable = [](wc::GameObject& window) {
    std::vector<std::string> missed;
    int buttons = 0;
    for (wc::Button* button : window.GetComponentsInChildren<wc::Button>()) {
      auto geometry = wc::ComputeUiGeometry(button->gameObject());
      if (!geometry) continue;
      ++buttons;
      wc::GameObject* hit = wc::UiModule::Current()->Raycast(wc::Apply(geometry->toScreen, geometry->LocalRect().center()));
      if (!hit || !(hit == &button->gameObject() || hit->transform().IsChildOf(button->transform())))
        missed.push_back(button->gameObject().Path() + " (pressed: " + (hit ? hit->Path() : "nothing") + ")");
    }
    EXPECT_GT(buttons, 0) << window.Path();
    return missed;
  };
  UpgradePanelsHolder& upgrades = *hud->UpgradePanelsHolder();
  for (UpgradeType type : {UpgradeType::Drill, UpgradeType::Hero, UpgradeType::FuelStation}) {
    upgrades.OnHeroEnteredToUpgradePoint(type);
    fx.Seconds(0.5);
    ASSERT_TRUE(upgrades.IsOpen());
    EXPECT_EQ(pressable(upgrades.gameObject()), std::vector<std::string>{}) << wc::EnumName(type);
    upgrades.OnHeroExitedToUpgradePoint(type);
    fx.Seconds(0.5);
  }
  hud->HireWorkerPanel()->Activate();
  fx.Seconds(0.5);
  EXPECT_EQ(pressable(hud->HireWorkerPanel()->gameObject()), std::vector<std::string>{});
}

}  // namespace
}  // namespace wildcat
