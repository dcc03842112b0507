/*
 * Brings the game up from the start scene. Start runs Boot as a coroutine, which checks the
 * references, creates the loading curtain and the Game, checks the level list and only then enters
 * the first state. A failed check sets the engine's fatal error and ends the coroutine, so the
 * state machine is never entered with a broken configuration.
 */
#include "game/Infrastructure/GameBootstrapper.h"

#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Infrastructure/SceneLoader.h"
#include "game/StaticData/LevelStaticData.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GameBootstrapper);
WC_REGISTER_COMPONENT(InvokableCoroutineRunner);

Game::Game(ICoroutineRunner* coroutineRunner, wc::Ref<LoadingCurtain> curtain, std::shared_ptr<AssetConfig> assetConfig,
           std::shared_ptr<PoolConfig> poolConfig, ICoroutineRunner* invokableCoroutineRunner,
           std::shared_ptr<LevelsConfig> levelsConfig, std::shared_ptr<UpgradesConfig> upgradesConfig)
    : _sceneLoader(std::make_unique<SceneLoader>(coroutineRunner)) {
  // The state machine takes a plain pointer to the scene loader, which is why the loader is made
  // earlier, in the initializer list.
  StateMachine = std::make_unique<GameStateMachine>(_sceneLoader.get(), std::move(curtain), AllServices::Container(),
                                                    std::move(assetConfig), std::move(poolConfig),
                                                    invokableCoroutineRunner, std::move(levelsConfig),
                                                    std::move(upgradesConfig));
}

// Defaulted here, where SceneLoader is a complete type, because destroying the loader needs its
// definition.
Game::~Game() = default;

void GameBootstrapper::Start() { StartCoroutine(Boot()); }

wc::Routine GameBootstrapper::Boot() {
  // The Game uses this component as its coroutine runner, so the object has to survive the scene
  // changes that follow.
  wc::DontDestroyOnLoad(gameObject());
  co_await wc::WaitSeconds{1.0f};
  if (!_curtainPrefab || !_assetConfig || !_poolConfig || !_levelsConfig || !_upgradesConfig ||
      !_invokableCoroutineRunner) {
    // The start scene's loader refuses these; a bootstrapper made in code may still lack one.
    wc::Engine::Get().SetFatalError(gameObject().Path() + ": the GameBootstrapper lacks a template, a config or its runner");
    co_return;
  }
  _curtain = _curtainPrefab.Instantiate();
  _game = std::make_shared<Game>(this, _curtain, _assetConfig.Shared(), _poolConfig.Shared(),
                                 _invokableCoroutineRunner.get(), _levelsConfig.Shared(), _upgradesConfig.Shared());
  // Needs the static data service, so it comes after the Game is built, yet before any state can
  // act on a level name.
  if (!CheckConfiguration()) co_return;
  _game->StateMachine->Enter<BootstrapState>();
}

bool GameBootstrapper::CheckConfiguration() const {
  auto* staticData = AllServices::Container().Single<IStaticDataService>();
  if (!staticData) {
    wc::Engine::Get().SetFatalError("the static data service was not registered");
    return false;
  }
  auto missing = LevelsWithoutRecord(*_levelsConfig, *staticData);
  // Even when each level has a record, a fatal error set earlier still stops the start.
  if (missing.empty()) return wc::Engine::Get().FatalError().empty();
  std::string names;
  // Quotes and joins the names for the message: two missing levels A and B read "A", "B".
  for (auto& m : missing) names += (names.empty() ? "\"" : ", \"") + m + "\"";
  wc::Engine::Get().SetFatalError("assets/Resources/" + _levelsConfig->ResourcePath() + ".json names " + names +
                                  ", which no level record under assets/Resources/" + StaticDataService::LevelsPath +
                                  " describes");
  return false;
}

// The Game is given a plain pointer to this runner, so a scene change must not destroy it.
void InvokableCoroutineRunner::Awake() { wc::DontDestroyOnLoad(gameObject()); }

}  // namespace wildcat
