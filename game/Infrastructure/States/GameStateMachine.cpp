/*
 * Takes the game from service registration to a built, running level. Constructing the machine
 * builds its four states, and the first of them fills the services container that the next ones
 * draw on. Once BootstrapState is entered, each state enters the next by itself: the initial scene
 * loads, progress is read or created, and the level named in that progress is loaded behind the
 * curtain. Progress travels through the progress service, while the scene name travels as the
 * payload of LoadLevelState. A level is built from the marker components found in its scene, in an
 * order set by what each factory call takes as arguments.
 */
#include "game/Infrastructure/States/GameStateMachine.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "game/Infrastructure/AssetManagement/AssetProvider.h"
#include "game/Infrastructure/GameFactoryLogic/GameFactory.h"
#include "game/Infrastructure/SceneLoader.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/Infrastructure/Services/VibrationService.h"
#include "game/Logic/LoadingCurtain.h"
#include "game/Logic/PauseHandlerService.h"
#include "game/ObjectsPool/ObjectsPoolService.h"
#include "game/Services/Input/InputService.h"
#include "game/StaticData/LevelStaticData.h"
#include "game/ClientsLogic/Gold/GoldClientsController.h"
#include "game/FactoryLogic/Gold/GoldFactory.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/FuelStationLogic/FuelStation.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/MinesLogic/Mine.h"
#include "game/MinesLogic/MinesEntersObserver.h"
#include "game/MinesLogic/MinesExitsObserver.h"
#include "game/MinesLogic/MinesOilDepositsObserver.h"
#include "game/Player/Hero.h"
#include "game/TagsLogic/Tags.h"
#include "game/UI/HUD/HeadUpDisplay.h"
#include "game/UpgradeLogic/UpgradePoint.h"
#include "game/UpgradeLogic/UpgradesPointsEntersObserver.h"
#include "game/WorkersLogic/WorkersSystem.h"

namespace wildcat {

// Construction enters no state: ActiveState() stays null until the owner calls Enter. The services
// container is filled as a side effect, through the constructor of BootstrapState.
GameStateMachine::GameStateMachine(SceneLoader* sceneLoader, wc::Ref<LoadingCurtain> curtain, AllServices& services,
                                   std::shared_ptr<AssetConfig> assetConfig, std::shared_ptr<PoolConfig> poolConfig,
                                   ICoroutineRunner* invokableCoroutineRunner,
                                   std::shared_ptr<LevelsConfig> levelsConfig,
                                   std::shared_ptr<UpgradesConfig> upgradesConfig) {
  // The order matters: the first state registers the services the others are handed.
  _states.Add(std::make_unique<BootstrapState>(this, sceneLoader, services, assetConfig, poolConfig,
                                               invokableCoroutineRunner, upgradesConfig));
  // Both lookups find services that the statement above has just registered. The state keeps the
  // plain pointers, so the services must outlive the machine.
  _states.Add(std::make_unique<LoadProgressState>(this, upgradesConfig, services.Single<IPersistentProgressService>(),
                                                  services.Single<ISaveLoadService>()));
  _states.Add(std::make_unique<LoadLevelState>(
      this, sceneLoader, curtain, services.Single<IGameFactory>(), services.Single<IPersistentProgressService>(),
      services.Single<IStaticDataService>(), services.Single<IAnalyticsService>(),
      services.Single<IObjectsPoolService>(), levelsConfig, services.Single<IStoragesDataKeeperService>(),
      services.Single<IAdsService>(), services.Single<IPauseHandlerService>()));
  _states.Add(std::make_unique<GameLoopState>(this));
}

// ---------------------------------------------------------------------------------------------

BootstrapState::BootstrapState(GameStateMachine* stateMachine, SceneLoader* sceneLoader, AllServices& services,
                               std::shared_ptr<AssetConfig> assetConfig, std::shared_ptr<PoolConfig> poolConfig,
                               ICoroutineRunner* /*invokableCoroutineRunner*/,
                               std::shared_ptr<UpgradesConfig> upgradeConfig)
    : _stateMachine(stateMachine), _sceneLoader(sceneLoader), _services(services), _upgradeConfig(std::move(upgradeConfig)) {
  // Runs in the constructor and not in Enter, because GameStateMachine looks services up for its
  // other states right after this one is built, before any state has been entered.
  RegisterServices(std::move(assetConfig), std::move(poolConfig));
}

// Services are built in dependency order, since later ones receive earlier ones through Single.
// The storages keeper needs the assets; the game factory needs assets, progress, pool, keeper,
// input and pause handler; save/load needs progress, factory and static data. A new service
// belongs below whatever it looks up.
void BootstrapState::RegisterServices(std::shared_ptr<AssetConfig> assetConfig, std::shared_ptr<PoolConfig> poolConfig) {
  auto staticData = std::make_shared<StaticDataService>();
  // Loaded before it is registered, so whoever fetches the static data from the container gets it
  // after Load has run.
  staticData->Load();
  _services.RegisterSingle<IStaticDataService>(staticData);
  _services.RegisterSingle<IPauseHandlerService>(std::make_shared<PauseHandlerService>());
  _services.RegisterSingle<IObjectsPoolService>(std::make_shared<ObjectsPoolService>(std::move(poolConfig)));
  _services.RegisterSingle<IInputService>(std::make_shared<MobileInputService>());
  // The machine goes in as a plain pointer while its own constructor is still running. Its table
  // is empty at this point, as this state is added only after its constructor returns, so nothing
  // may enter a state from here.
  _services.RegisterSingle<IGameStateMachine>(static_cast<IGameStateMachine*>(_stateMachine));
  _services.RegisterSingle<IAssets>(std::make_shared<AssetProvider>(std::move(assetConfig)));
  _services.RegisterSingle<IPersistentProgressService>(std::make_shared<PersistentProgressService>());
  _services.RegisterSingle<IStoragesDataKeeperService>(
      std::make_shared<StoragesDataKeeperService>(*_services.Single<IAssets>()));
  _services.RegisterSingle<IVibrationService>(std::make_shared<VibrationService>());
  // The upgrades config is copied here, not moved, because the save/load service below shares the
  // same object.
  _services.RegisterSingle<IGameFactory>(std::make_shared<GameFactory>(
      _services.Single<IAssets>(), _services.Single<IPersistentProgressService>(), _services.Single<IAdsService>(),
      _services.Single<IObjectsPoolService>(), _services.Single<IStoragesDataKeeperService>(),
      _services.Single<IInputService>(), _services.Single<IPauseHandlerService>(), _upgradeConfig));
  // Receives the same InitialLevel that LoadProgressState uses for a new game, so both agree on
  // the first level's name.
  _services.RegisterSingle<ISaveLoadService>(std::make_shared<SaveLoadService>(
      _services.Single<IPersistentProgressService>(), _services.Single<IGameFactory>(), _upgradeConfig,
      _services.Single<IStaticDataService>(), LoadProgressState::InitialLevel));
}

// The next state is entered from the loader's callback, so progress is not read until the initial
// scene has loaded. The callback holds a bare this, which stays valid as long as the machine keeps
// its table.
void BootstrapState::Enter() {
  _sceneLoader->Load(Initial, [this] { _stateMachine->Enter<LoadProgressState>(); });
}

// ---------------------------------------------------------------------------------------------

LoadProgressState::LoadProgressState(GameStateMachine* gameStateMachine, std::shared_ptr<UpgradesConfig> upgradesConfig,
                                     IPersistentProgressService* progressService, ISaveLoadService* saveLoadService)
    : _gameStateMachine(gameStateMachine),
      _upgradesConfig(std::move(upgradesConfig)),
      _progressService(progressService),
      _saveLoadService(saveLoadService) {}

// Settles which progress the session uses, publishes it, then passes the level name on to
// LoadLevelState.
void LoadProgressState::Enter() {
  // Stored text is checked and repaired by the save/load service; nothing stored (or nothing
  // readable) means a new game.
  std::shared_ptr<PlayerProgress> progress = _saveLoadService->LoadProgress();
  // The upgrades config is dereferenced here, so it must not be null when there is no usable save.
  if (!progress) progress = std::make_shared<PlayerProgress>(InitialLevel, *_upgradesConfig);
  // Must come before the level is entered: LoadLevelState::OnLoaded fetches the progress back from
  // this service to hand it to the readers.
  _progressService->SetProgress(progress);
  _gameStateMachine->Enter<LoadLevelState, std::string>(progress->LevelData.CurrentLevel);
}

// ---------------------------------------------------------------------------------------------

LoadLevelState::LoadLevelState(GameStateMachine* stateMachine, SceneLoader* sceneLoader,
                               wc::Ref<LoadingCurtain> curtain, IGameFactory* gameFactory,
                               IPersistentProgressService* progressService, IStaticDataService* staticData,
                               IAnalyticsService* analyticsService, IObjectsPoolService* objectsPoolService,
                               std::shared_ptr<LevelsConfig> levelsConfig,
                               IStoragesDataKeeperService* storagesDataKeeperService, IAdsService* adsService,
                               IPauseHandlerService* pauseHandleService)
    : _stateMachine(stateMachine),
      _sceneLoader(sceneLoader),
      _curtain(std::move(curtain)),
      _gameFactory(gameFactory),
      _progressService(progressService),
      _staticData(staticData),
      _analyticsService(analyticsService),
      _objectsPoolService(objectsPoolService),
      _levelsConfig(std::move(levelsConfig)),
      _storagesDataKeeperService(storagesDataKeeperService),
      _adsService(adsService),
      _pauseHandleService(pauseHandleService) {}

// Hands the whole changeover to the curtain as a callback, so the old level is cleared and the new
// one loaded only once the curtain calls back.
void LoadLevelState::Enter(std::string sceneName) {
  // The scene name is captured by value because the callback may run after Enter has returned and
  // its parameter is gone.
  auto afterShown = [this, sceneName] {
    // Both clean-ups come before the load, so what the new level registers with the factory and
    // the pause handler is not wiped along with the old level's entries.
    _gameFactory->CleanUp();
    _pauseHandleService->UnregisterAll();
    _sceneLoader->Load(sceneName, [this] { OnLoaded(); });
  };
  // Without a curtain the same steps run at once.
  if (_curtain) _curtain->Show(afterShown);
  else afterShown();
}

// Builds the world first and only then asks the factory for its progress readers, so that readers
// registered during building are among them.
void LoadLevelState::OnLoaded() {
  InitGameWorld();
  PlayerProgress* progress = _progressService->Progress();
  // A copy: a reader may instantiate objects that register more readers.
  auto readers = _gameFactory->ProgressReaders();
  // Readers added while this loop runs are not in the copy and get no LoadProgress call from it.
  // With no progress set, the loop calls nobody.
  for (auto& reader : readers)
    if (reader && progress) reader->LoadProgress(*progress);
  // Changing state calls Exit on this one first, which hides the curtain; until then it covers the
  // building and the restoring of progress.
  _stateMachine->Enter<GameLoopState>();
}

void LoadLevelState::Exit() {
  if (_curtain) _curtain->Hide();
}

namespace {
// Gives the search result as a plain vector of pointers, which can be looped over directly or
// passed straight to a factory call.
template <class T>
std::vector<T*> FindAll() {
  return wc::FindObjectsOfType<T>();
}
}  // namespace

// Builds the level from its scene markers. The steps follow the factory's parameters: each object
// is created after those it is given. Where two objects need each other, one of them is told about
// the other afterwards through a setter.
void LoadLevelState::InitGameWorld() {
  // 1. Nothing depends on the record; a level without one is built all the same.
  [[maybe_unused]] LevelStaticData* levelData = _staticData->ForLevel(wc::SceneManager::ActiveSceneName());

  auto* heroTag = wc::FindObjectOfType<HeroPointTag>();
  auto* oilDepositsObserver = wc::FindObjectOfType<MinesOilDepositsObserver>();
  // Checked before anything is created. A scene "Level1" with a hero point but no observer
  // reports: the level "Level1" has no MinesOilDepositsObserver. If both are absent, the message
  // names HeroPointTag only.
  if (!heroTag || !oilDepositsObserver) {
    // Every level needs both; say which one is missing instead of building half a level.
    wc::Engine::Get().SetFatalError("the level \"" + wc::SceneManager::ActiveSceneName() + "\" has no " +
                                    (heroTag ? "MinesOilDepositsObserver" : "HeroPointTag"));
    return;
  }
  // 2. Hero.
  Hero* hero = _gameFactory->CreateHero(*heroTag);
  // 3. Mines, in the order the scene search returns their markers.
  std::vector<Mine*> mines;
  // A null result is left out, so the list holds only real mines and the later loop over it needs
  // no check. The factory and station lists below follow the same rule.
  for (auto* tag : FindAll<MineTag>())
    if (Mine* m = _gameFactory->CreateMine(*tag)) mines.push_back(m);
  // 4. The scene's oil deposits observer (taken above). 5-7. Factories and stations.
  std::vector<Factory*> oilFactories;
  for (auto* tag : FindAll<FactoryTag>())
    if (Factory* f = _gameFactory->CreateFactory(*tag)) oilFactories.push_back(f);
  // The gold factories and fuel stations are collected only for the tutorial at the end.
  std::vector<GoldFactory*> goldFactories;
  for (auto* tag : FindAll<GoldFactoryTag>())
    if (GoldFactory* f = _gameFactory->CreateGoldFactory(*tag)) goldFactories.push_back(f);
  std::vector<FuelStation*> fuelStations;
  for (auto* tag : FindAll<FuelStationTag>())
    if (FuelStation* f = _gameFactory->CreateFuelStation(*tag)) fuelStations.push_back(f);
  // 8-9. Observers of the mines' entries and of the upgrade points.
  MinesEntersObserver* minesEntersObserver = _gameFactory->CreateMinesEntersObserver(mines);
  // Upgrade points are already in the scene as components, so they are found and passed on, not
  // created from markers.
  UpgradesPointsEntersObserver* upgradesPointsEntersObserver =
      _gameFactory->CreateUpgradesPointsEntersObserver(FindAll<UpgradePoint>());
  // 10. Workers, if the level has a base for them.
  WorkersSystem* workersSystem = nullptr;
  // Needs the mines and oil factories, hence its place after them. In a level without the marker
  // the system stays null, and the HUD is created with that null.
  if (auto* tag = wc::FindObjectOfType<WorkersSystemTag>())
    workersSystem = _gameFactory->CreateWorkersSystem(*tag, mines, oilFactories);
  // 11-14. HUD, mining system, control desk, exits observer.
  HeadUpDisplay* hud = _gameFactory->CreateHUD(upgradesPointsEntersObserver, oilDepositsObserver, workersSystem);
  // The mining system takes the HUD as an argument, so the HUD has to exist first. The HUD gets
  // its link back through SetMiningSystem in the last step.
  MiningSystem* miningSystem = _gameFactory->CreateMiningSystem(hud, minesEntersObserver);
  // With no HUD the panel is created with a null UI.
  _gameFactory->CreateControlPanel(hud ? hud->ControlPanelUI() : nullptr, miningSystem);
  MinesExitsObserver* minesExitsObserver = _gameFactory->CreateMinesExitsObserver(miningSystem);
  // 15-16. Wire the mining system into the observer and the mines.
  if (miningSystem) oilDepositsObserver->Construct(miningSystem);
  // The mines were created long before the exits observer, which itself needs the mining system,
  // so they receive it only now.
  for (Mine* m : mines) m->SetMinesExitObserver(minesExitsObserver);
  // 17-19. Camera rig, clients, gold clients.
  if (hero) _gameFactory->CreateRootCamera(hero->transform(), miningSystem, hud ? hud->ChangeLocationPanel() : nullptr);
  _gameFactory->CreateClientsController(oilFactories);
  GoldClientsController* goldClientsController = nullptr;
  // Optional, like the workers' base: without its marker the tutorial receives a null controller.
  if (auto* tag = wc::FindObjectOfType<GoldClientsControllerTag>())
    goldClientsController = _gameFactory->CreateGoldClientsController(*tag);
  // 20. Tutorial. 21. The HUD learns of the mining system last.
  _gameFactory->CreateTutorial(hero, mines, hud, miningSystem, oilFactories, fuelStations, goldFactories,
                               goldClientsController);
  // Closes the loop between the two objects, and comes after the tutorial has been created.
  if (hud && miningSystem) hud->SetMiningSystem(miningSystem);
}

}  // namespace wildcat
