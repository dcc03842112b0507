// The game's top-level state machine: start-up, progress loading, level loading and the running
// game. Building its first state registers every service (see BootstrapState).
#pragma once

#include "engine/scene/Ref.h"
#include "game/Infrastructure/AssetManagement/Configs.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "game/Infrastructure/States/StateMachine.h"

#include <memory>
#include <string>

namespace wildcat {

// Only pointers and Ref handles to these classes appear in this header, so declarations are enough
// here; the .cpp includes the full headers.
class SceneLoader;
class LoadingCurtain;
class ICoroutineRunner;
class IGameFactory;
class IPersistentProgressService;
class IStaticDataService;
class IAnalyticsService;
class IObjectsPoolService;
class IStoragesDataKeeperService;
class IAdsService;
class IPauseHandlerService;
class ISaveLoadService;

// Joins the two roles the machine plays: as an IService it can be registered in AllServices, and
// as an IStateMachine it offers Enter to whoever fetches it.
class IGameStateMachine : public IService, public IStateMachine {};

// Owns the four states through its table and builds them all in the constructor. States hold a
// plain pointer back to the machine, so it must stay at one address while they live.
class GameStateMachine : public IGameStateMachine {
 public:
  GameStateMachine(SceneLoader* sceneLoader, wc::Ref<LoadingCurtain> curtain, AllServices& services,
                   std::shared_ptr<AssetConfig> assetConfig, std::shared_ptr<PoolConfig> poolConfig,
                   ICoroutineRunner* invokableCoroutineRunner, std::shared_ptr<LevelsConfig> levelsConfig,
                   std::shared_ptr<UpgradesConfig> upgradesConfig);

  // Exits the active state and makes TState the active one, but does not call its Enter; the Enter
  // templates inherited from IStateMachine do both.
  template <class TState>
  TState* ChangeState() {
    return _states.ChangeState<TState>();
  }
  // Looks a state up without switching to it. TState must be one of the types added in the
  // constructor, since the table asserts on others.
  template <class TState>
  TState* GetState() const {
    return _states.GetState<TState>();
  }
  // Null until the first state is entered.
  IExitableState* ActiveState() const { return _states.ActiveState(); }
  size_t StateCount() const { return _states.Count(); }

 protected:
  // The inherited Enter templates reach the states through this.
  StateTable& Table() override { return _states; }

 private:
  StateTable _states;
};

// Does its main work on construction, where it registers the services; Enter only loads the first
// scene and moves on.
class BootstrapState : public IState {
 public:
  // Name of the scene loaded before progress is read.
  static constexpr const char* Initial = "Initial";
  BootstrapState(GameStateMachine* stateMachine, SceneLoader* sceneLoader, AllServices& services,
                 std::shared_ptr<AssetConfig> assetConfig, std::shared_ptr<PoolConfig> poolConfig,
                 ICoroutineRunner* invokableCoroutineRunner, std::shared_ptr<UpgradesConfig> upgradeConfig);
  void Enter() override;
  void Exit() override {}

 private:
  void RegisterServices(std::shared_ptr<AssetConfig> assetConfig, std::shared_ptr<PoolConfig> poolConfig);
  GameStateMachine* _stateMachine;
  SceneLoader* _sceneLoader;
  // Filled by RegisterServices during construction.
  AllServices& _services;
  std::shared_ptr<UpgradesConfig> _upgradeConfig;
};

class LoadProgressState : public IState {
 public:
  // Level for a new game, also handed to the save/load service, so changing it here changes both.
  static constexpr const char* InitialLevel = "Level1";
  LoadProgressState(GameStateMachine* gameStateMachine, std::shared_ptr<UpgradesConfig> upgradesConfig,
                    IPersistentProgressService* progressService, ISaveLoadService* saveLoadService);
  void Enter() override;
  void Exit() override {}

 private:
  GameStateMachine* _gameStateMachine;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
  IPersistentProgressService* _progressService;
  ISaveLoadService* _saveLoadService;
};

// Its payload is the name of the scene to load. The work spans several callbacks, from curtain to
// scene loader to OnLoaded, and the state stays active throughout.
class LoadLevelState : public IPayloadedState<std::string> {
 public:
  LoadLevelState(GameStateMachine* stateMachine, SceneLoader* sceneLoader, wc::Ref<LoadingCurtain> curtain,
                 IGameFactory* gameFactory, IPersistentProgressService* progressService,
                 IStaticDataService* staticData, IAnalyticsService* analyticsService,
                 IObjectsPoolService* objectsPoolService, std::shared_ptr<LevelsConfig> levelsConfig,
                 IStoragesDataKeeperService* storagesDataKeeperService, IAdsService* adsService,
                 IPauseHandlerService* pauseHandleService);
  void Enter(std::string sceneName) override;
  // Hides the curtain, so leaving this state is what reveals the level.
  void Exit() override;

 private:
  // Called back by the scene loader once the scene is there.
  void OnLoaded();
  void InitGameWorld();

  GameStateMachine* _stateMachine;
  SceneLoader* _sceneLoader;
  // May be empty; Enter and Exit both check it.
  wc::Ref<LoadingCurtain> _curtain;
  IGameFactory* _gameFactory;
  IPersistentProgressService* _progressService;
  IStaticDataService* _staticData;
  IAnalyticsService* _analyticsService;
  IObjectsPoolService* _objectsPoolService;
  std::shared_ptr<LevelsConfig> _levelsConfig;
  IStoragesDataKeeperService* _storagesDataKeeperService;
  IAdsService* _adsService;
  IPauseHandlerService* _pauseHandleService;
};

// The running game: the level's components drive everything from here.
class GameLoopState : public IState {
 public:
  explicit GameLoopState(GameStateMachine* stateMachine) : _stateMachine(stateMachine) {}
  void Enter() override {}
  void Exit() override {}

 private:
  [[maybe_unused]] GameStateMachine* _stateMachine;
};

}  // namespace wildcat
