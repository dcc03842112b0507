// Start-up on the real assets: the state machine's walk from the first scene into Level1, the
// service registration order, the curtain's timing, and re-entering the level state.
#include "engine/scene/Engine.h"
#include "game/Infrastructure/AssetManagement/AssetProvider.h"
#include "game/Infrastructure/GameBootstrapper.h"
#include "game/Infrastructure/GameFactoryLogic/GameFactory.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/Infrastructure/Services/VibrationService.h"
#include "game/Logic/PauseHandlerService.h"
#include "game/ObjectsPool/ObjectsPoolService.h"
#include "game/Services/Input/InputService.h"
#include "game/StaticData/LevelStaticData.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace wildcat {
namespace {

class GameFlowTest : public ::testing::Test {
 protected:
  test::EngineFixture fx;
  wc::Engine& e = fx.engine();

  void Boot() { ASSERT_TRUE(e.LoadSceneNow("Initial")); }
  GameBootstrapper* Bootstrapper() { return e.FindObjectOfType<GameBootstrapper>(); }
  IExitableState* Active() {
    auto* b = Bootstrapper();
    return b && b->GetGame() ? b->GetGame()->StateMachine->ActiveState() : nullptr;
  }
  template <class T>
  bool InState() {
    return dynamic_cast<T*>(Active()) != nullptr;
  }
};

TEST_F(GameFlowTest, WaitsASecondThenRegistersEveryServiceInItsOrder) {
  Boot();
  fx.Frames(30);
  EXPECT_TRUE(AllServices::Container().RegistrationOrder().empty()) << "no service exists during the first second";
  fx.Frames(1);
  std::vector<std::type_index> expected = {
      typeid(IStaticDataService), typeid(IPauseHandlerService), typeid(IObjectsPoolService),
      typeid(IInputService),      typeid(IGameStateMachine),    typeid(IAssets),
      typeid(IPersistentProgressService), typeid(IStoragesDataKeeperService), typeid(IVibrationService),
      typeid(IGameFactory),       typeid(ISaveLoadService)};
  EXPECT_EQ(AllServices::Container().RegistrationOrder(), expected);
  EXPECT_EQ(AllServices::Container().Single<IAdsService>(), nullptr) << "never registered";
  EXPECT_EQ(AllServices::Container().Single<IAnalyticsService>(), nullptr);
  EXPECT_EQ(Bootstrapper()->GetGame()->StateMachine->StateCount(), 4u);
}

TEST_F(GameFlowTest, ANewGameGoesThroughTheFirstSceneIntoLevel1BehindTheCurtain) {
  Boot();
  fx.Frames(31);
  // "Initial" is already active, so the progress state was entered inside the Load call, and it
  // handed over to the level state at once.
  EXPECT_TRUE(InState<LoadLevelState>());
  EXPECT_EQ(e.ActiveSceneName(), "Initial");
  auto* progress = AllServices::Container().Single<IPersistentProgressService>()->Progress();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->LevelData.CurrentLevel, "Level1");

  // The curtain is already at its start scale on the first load: nothing moves, but the load
  // waits out the toggle time (0.5 s = 15 frames) before it starts.
  fx.Frames(14);
  EXPECT_EQ(e.ActiveSceneName(), "Initial");
  fx.Frames(1);
  EXPECT_EQ(e.ActiveSceneName(), "Level1") << "the scene switch happens at the end of the frame the show ended";
  fx.Frames(1);
  EXPECT_TRUE(InState<GameLoopState>());

  auto& curtain = Bootstrapper()->Curtain();
  ASSERT_TRUE(curtain);
  EXPECT_FALSE(curtain->IsShown());
  fx.Frames(16);
  auto* image = curtain->transform().Find("Image");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->localScale(), wc::Vec3(0)) << "hidden after the toggle time";
  EXPECT_NE(e.FindObjectOfType<GameBootstrapper>(), nullptr) << "the bootstrapper survives the scene change";
}

TEST_F(GameFlowTest, ReEnteringTheLevelStateReloadsTheSceneAndForgetsTheOldReaders) {
  Boot();
  fx.Seconds(3);
  ASSERT_TRUE(InState<GameLoopState>());
  auto* factory = AllServices::Container().Single<IGameFactory>();
  size_t levelReaders = factory->ProgressReaders().size();
  ASSERT_GT(levelReaders, 0u);
  struct Reader : wc::Component, ISavedProgressReader {
    void LoadProgress(PlayerProgress&) override {}
  };
  auto& marker = e.CreateObject("old level object");
  factory->ProgressReaders().emplace_back(&marker.AddComponent<Reader>());
  wc::Ref<wc::GameObject> old(marker);
  struct PauseProbe : IPauseHandler {
    int calls = 0;
    void SetPause() override { ++calls; }
    void Unpause() override { ++calls; }
  } stalePauseHandler;
  auto* pause = AllServices::Container().Single<IPauseHandlerService>();
  pause->Register(&stalePauseHandler);

  AllServices::Container().Single<IGameStateMachine>()->Enter<LoadLevelState, std::string>("Level1");
  auto* image = Bootstrapper()->Curtain()->transform().Find("Image");
  fx.Frames(8);
  EXPECT_GT(image->localScale().x, 0.3f) << "the curtain grows back before the load starts";
  EXPECT_TRUE(old) << "the scene is not replaced before the curtain is shown";
  fx.Frames(10);
  EXPECT_FALSE(old) << "the same level was loaded again: its objects were replaced";
  EXPECT_TRUE(InState<GameLoopState>());
  EXPECT_EQ(e.ActiveSceneName(), "Level1");
  // The list was emptied before the load: it holds exactly the new level's readers.
  EXPECT_EQ(factory->ProgressReaders().size(), levelReaders);
  for (auto& r : factory->ProgressReaders()) EXPECT_TRUE(r);
  // So was the pause registry: a handler of the old level is never called again.
  pause->SetPause();
  pause->Unpause();
  EXPECT_EQ(stalePauseHandler.calls, 0);
}

TEST_F(GameFlowTest, TheLoopSurvivesManyFramesWithoutErrors) {
  wc::ScopedReportCapture reports;
  Boot();
  fx.Seconds(10);
  EXPECT_TRUE(e.FatalError().empty());
  for (auto& r : reports.Reports()) ADD_FAILURE() << r.id << ": " << r.message;
}

}  // namespace
}  // namespace wildcat
