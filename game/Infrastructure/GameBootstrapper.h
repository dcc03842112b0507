// The start of everything: a component of the first scene. It waits a second, makes the loading
// curtain and the Game, and enters the first state.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"
#include "game/Infrastructure/AssetManagement/Configs.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/ICoroutineRunner.h"
#include "game/Infrastructure/States/GameStateMachine.h"
#include "game/Logic/LoadingCurtain.h"

#include <memory>

namespace wildcat {

class Game {
 public:
  Game(ICoroutineRunner* coroutineRunner, wc::Ref<LoadingCurtain> curtain, std::shared_ptr<AssetConfig> assetConfig,
       std::shared_ptr<PoolConfig> poolConfig, ICoroutineRunner* invokableCoroutineRunner,
       std::shared_ptr<LevelsConfig> levelsConfig, std::shared_ptr<UpgradesConfig> upgradesConfig);
  ~Game();

  std::unique_ptr<GameStateMachine> StateMachine;

 private:
  std::unique_ptr<SceneLoader> _sceneLoader;
};

class GameBootstrapper : public wc::Component, public ICoroutineRunner {
 public:
  // The game cannot start without any of these: the loader refuses a start scene that leaves one null.
  void VisitFields(wc::FieldVisitor& v) override {
    v("_curtainPrefab", _curtainPrefab, {.nonEmpty = true});
    v("_assetConfig", _assetConfig, {.nonEmpty = true});
    v("_poolConfig", _poolConfig, {.nonEmpty = true});
    v("_levelsConfig", _levelsConfig, {.nonEmpty = true});
    v("_upgradesConfig", _upgradesConfig, {.nonEmpty = true});
    v("_invokableCoroutineRunner", _invokableCoroutineRunner, {.nonEmpty = true});
  }
  void Start() override;

  wc::RoutineHandle StartCoroutine(wc::Routine routine) override { return RunRoutine(std::move(routine)); }
  // The bootstrapper serves StartCoroutine only.
  wc::RoutineHandle StartRoutine(wc::Routine) override { return {}; }
  void StopRoutine(wc::RoutineHandle) override {}

  Game* GetGame() const { return _game.get(); }
  const wc::Ref<LoadingCurtain>& Curtain() const { return _curtain; }

 private:
  wc::Routine Boot();
  // False (and the run marked failed) when a reference or the levels config cannot serve.
  bool CheckConfiguration() const;

  wc::TemplateRef<LoadingCurtain> _curtainPrefab;
  wc::AssetRef<AssetConfig> _assetConfig;
  wc::AssetRef<PoolConfig> _poolConfig;
  wc::AssetRef<LevelsConfig> _levelsConfig;
  wc::AssetRef<UpgradesConfig> _upgradesConfig;
  wc::Ref<ICoroutineRunner> _invokableCoroutineRunner;
  std::shared_ptr<Game> _game;
  wc::Ref<LoadingCurtain> _curtain;
};

// Runs routines for whoever asks; survives scene changes.
class InvokableCoroutineRunner : public wc::Component, public ICoroutineRunner {
 public:
  void Awake() override;
  wc::RoutineHandle StartCoroutine(wc::Routine routine) override { return RunRoutine(std::move(routine)); }
  wc::RoutineHandle StartRoutine(wc::Routine routine) override { return RunRoutine(std::move(routine)); }
  void StopRoutine(wc::RoutineHandle handle) override { CancelRoutine(handle); }
};

}  // namespace wildcat
