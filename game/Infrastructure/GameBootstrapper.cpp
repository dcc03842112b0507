#include "game/Infrastructure/GameBootstrapper.h"

#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Infrastructure/SceneLoader.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GameBootstrapper);
WC_REGISTER_COMPONENT(InvokableCoroutineRunner);

Game::Game(ICoroutineRunner* coroutineRunner, wc::Ref<LoadingCurtain> curtain, std::shared_ptr<AssetConfig> assetConfig,
           std::shared_ptr<PoolConfig> poolConfig, ICoroutineRunner* invokableCoroutineRunner,
           std::shared_ptr<LevelsConfig> levelsConfig, std::shared_ptr<UpgradesConfig> upgradesConfig)
    : _sceneLoader(std::make_unique<SceneLoader>(coroutineRunner)) {
  StateMachine = std::make_unique<GameStateMachine>(_sceneLoader.get(), std::move(curtain), AllServices::Container(),
                                                    std::move(assetConfig), std::move(poolConfig),
                                                    invokableCoroutineRunner, std::move(levelsConfig),
                                                    std::move(upgradesConfig));
}

Game::~Game() = default;

void GameBootstrapper::Start() { StartCoroutine(Boot()); }

wc::Routine GameBootstrapper::Boot() {
  wc::DontDestroyOnLoad(gameObject());
  co_await wc::WaitSeconds{1.0f};
  _curtain = _curtainPrefab.Instantiate();
  _game = std::make_shared<Game>(this, _curtain, _assetConfig.Shared(), _poolConfig.Shared(),
                                 _invokableCoroutineRunner.get(), _levelsConfig.Shared(), _upgradesConfig.Shared());
  _game->StateMachine->Enter<BootstrapState>();
}

void InvokableCoroutineRunner::Awake() { wc::DontDestroyOnLoad(gameObject()); }

}  // namespace wildcat
