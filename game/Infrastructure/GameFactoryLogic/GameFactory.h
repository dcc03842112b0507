// The game factory: instantiates the level's objects through the asset provider and collects the
// progress readers and writers of everything it creates. Creation operations for each object kind
// are added with level assembly.
#pragma once

#include "engine/scene/Ref.h"
#include "game/Infrastructure/AssetManagement/AssetProvider.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/Services/ProgressServices.h"

#include <memory>
#include <string>
#include <vector>

namespace wildcat {

// Forward declarations are enough here, because the interface mentions these types only through
// pointers, references and vectors of pointers. Code that calls into one of them has to include
// its header, as GameFactory.cpp does.
class Hero;
class HeroPointTag;
class Mine;
class MineTag;
class Factory;
class FactoryTag;
class GoldFactory;
class GoldFactoryTag;
class FuelStation;
class FuelStationTag;
class MinesEntersObserver;
class UpgradesPointsEntersObserver;
class UpgradePoint;
class WorkersSystem;
class WorkersSystemTag;
class HeadUpDisplay;
class MinesOilDepositsObserver;
class MiningSystem;
class ControlPanel;
class ControlPanelUI;
class MinesExitsObserver;
class RootCamera;
class ChangeLocationPanel;
class ClientsController;
class GoldClientsController;
class GoldClientsControllerTag;
class TutorialHandler;

// These two add no operations to IService, but each is a type of its own and so gets its own slot
// in AllServices, which is keyed by typeid.
class IAdsService : public IService {};
class IAnalyticsService : public IService {};
// Only named here, since the factory handles these services as pointers.
class IObjectsPoolService;
class IStoragesDataKeeperService;
class IInputService;
class IPauseHandlerService;

// The contract between level assembly, the save service and the factory. Creation methods return
// raw pointers that the caller must not delete, and the implementation returns null after
// recording a fatal error. The parameters spell out the order of assembly, since each object that
// is passed in has to be made earlier.
class IGameFactory : public IService {
 public:
  // Hands out the live list, not a copy. Entries stand in order of registration, so readers of
  // objects created first come first. Creating or registering anything while looping over it can
  // invalidate the iterators.
  virtual std::vector<wc::Ref<ISavedProgressReader>>& ProgressReaders() = 0;
  // Also the live list. SaveLoadService copies it before calling the writers, and another caller
  // that runs foreign code in its loop needs to do the same.
  virtual std::vector<wc::Ref<ISavedProgress>>& ProgressWriters() = 0;
  // Drops the registrations but leaves the objects alone. Afterwards a save finds no writers until
  // new ones are registered, and stores the record as it stands.
  virtual void CleanUp() = 0;
  // Registers every progress reader on the object and its active descendants, in hierarchy order.
  virtual void RegisterProgressWatchers(wc::GameObject& obj) = 0;

  // The tag gives only the position; the hero takes everything else from its template and the
  // upgrades configuration.
  virtual Hero* CreateHero(HeroPointTag& tag) = 0;
  // The tag decides two things: its mine type selects the template and its transform the position.
  virtual Mine* CreateMine(MineTag& tag) = 0;
  // Works like CreateMine, with the factory type selecting the template.
  virtual Factory* CreateFactory(FactoryTag& tag) = 0;
  virtual GoldFactory* CreateGoldFactory(GoldFactoryTag& tag) = 0;
  virtual FuelStation* CreateFuelStation(FuelStationTag& tag) = 0;
  // The observer works on the mines in this list, so call it once all mines of the level are made.
  virtual MinesEntersObserver* CreateMinesEntersObserver(const std::vector<Mine*>& mines) = 0;
  virtual UpgradesPointsEntersObserver* CreateUpgradesPointsEntersObserver(
      const std::vector<UpgradePoint*>& upgradePoints) = 0;
  // Wants both complete lists, so mines and factories come first.
  virtual WorkersSystem* CreateWorkersSystem(WorkersSystemTag& tag, const std::vector<Mine*>& mines,
                                             const std::vector<Factory*>& factories) = 0;
  // Takes the upgrades points observer and the workers system, so it follows both of them and
  // precedes the mining system and the tutorial.
  virtual HeadUpDisplay* CreateHUD(UpgradesPointsEntersObserver* upgradesPointsEntersObserver,
                                   MinesOilDepositsObserver* minesOilDepositsObserver, WorkersSystem* workersSystem) = 0;
  // Follows the HUD and the mines enters observer.
  virtual MiningSystem* CreateMiningSystem(HeadUpDisplay* headUpDisplay, MinesEntersObserver* minesEntersObserver) = 0;
  virtual ControlPanel* CreateControlPanel(ControlPanelUI* controlPanelUI, MiningSystem* miningSystem) = 0;
  virtual MinesExitsObserver* CreateMinesExitsObserver(MiningSystem* miningSystem) = 0;
  // The hero's transform is a reference, so a failed CreateHero has to be dealt with before this
  // call: there is no null to pass.
  virtual RootCamera* CreateRootCamera(wc::Transform& heroTransform, MiningSystem* miningSystem,
                                       ChangeLocationPanel* changeLocationPanel) = 0;
  virtual ClientsController* CreateClientsController(const std::vector<Factory*>& oilFactories) = 0;
  virtual GoldClientsController* CreateGoldClientsController(GoldClientsControllerTag& tag) = 0;
  // Takes the most dependencies of all and belongs at the end of assembly. The progress service
  // must hold a record by then, or the handler comes back without Construct having run.
  virtual TutorialHandler* CreateTutorial(Hero* hero, const std::vector<Mine*>& mines, HeadUpDisplay* headUpDisplay,
                                          MiningSystem* miningSystem, const std::vector<Factory*>& factories,
                                          const std::vector<FuelStation*>& fuelStations,
                                          const std::vector<GoldFactory*>& goldFactories,
                                          GoldClientsController* goldClientsController) = 0;
};

// The resource paths of the factory's templates.
namespace AssetPath {
// Paths are relative to assets/Resources and carry no extension: "Hero/Hero" stands for
// assets/Resources/Hero/Hero.json in the error messages.
inline constexpr const char* HeroPath = "Hero/Hero";
// A prefix rather than a whole path: the name of the mine type is appended directly, so the slash
// at the end has to stay.
inline constexpr const char* MinesPath = "Mines/";
// A prefix like MinesPath, completed with the name of the factory type.
inline constexpr const char* FactoriesPath = "Factories/";
inline constexpr const char* GoldFactoryPath = "GoldFactory/GoldFactory";
inline constexpr const char* FuelStationPath = "FuelStation/FuelStation";
inline constexpr const char* MinesEntersObserverPath = "MinesEntersObserver/MinesEntersObserver";
inline constexpr const char* UpgradesPointsEntersObserverPath = "UpgradesPointsEntersObserver/UpgradesPointsEntersObserver";
inline constexpr const char* WorkersSystemPath = "WorkersSystem/WorkersSystem";
inline constexpr const char* HUDPath = "HUD/HUD";
inline constexpr const char* MiningSystemPath = "MiningSystem/MiningSystem";
inline constexpr const char* ControlPanelPath = "ControlPanel/ControlPanel";
inline constexpr const char* MinesExitsObserverPath = "MinesExitsObserver/MinesExitsObserver";
inline constexpr const char* RootCameraPath = "Camera/RootCamera";
inline constexpr const char* ClientsControllerPath = "ClientsController/ClientsController";
inline constexpr const char* GoldClientsControllerPath = "GoldClientsController/GoldClientsController";
inline constexpr const char* TutorialPath = "Tutorial/Tutorial";
}  // namespace AssetPath

// Implements the contract on top of the asset provider. It keeps no pointer to what it creates
// beyond the progress lists, so finding an object again is up to the caller.
class GameFactory : public IGameFactory {
 public:
  // Only stores what it is given; no service is called or checked here. The progress record may
  // therefore be set later, as long as it is there when the tutorial is created.
  GameFactory(IAssets* assets, IPersistentProgressService* progressService, IAdsService* adsService,
              IObjectsPoolService* objectsPoolService, IStoragesDataKeeperService* storagesDataKeeperService,
              IInputService* inputService, IPauseHandlerService* pauseHandlerService,
              std::shared_ptr<UpgradesConfig> upgradesConfig)
      : _assets(assets),
        _progressService(progressService),
        _adsService(adsService),
        _objectsPoolService(objectsPoolService),
        _storagesDataKeeperService(storagesDataKeeperService),
        _inputService(inputService),
        _pauseHandlerService(pauseHandlerService),
        _upgradesConfig(std::move(upgradesConfig)) {}

  std::vector<wc::Ref<ISavedProgressReader>>& ProgressReaders() override { return _progressReaders; }
  std::vector<wc::Ref<ISavedProgress>>& ProgressWriters() override { return _progressWriters; }
  void CleanUp() override;
  void RegisterProgressWatchers(wc::GameObject& obj) override;
  // Adds this one reader, and adds it to the writers as well if it can write. It does not look at
  // children; RegisterProgressWatchers does that and calls this for each reader it finds.
  void Register(ISavedProgressReader* reader);
  // Instantiates the template at `path` and registers its progress readers.
  wc::GameObject* InstantiateRegistered(const std::string& path);

  Hero* CreateHero(HeroPointTag& tag) override;
  Mine* CreateMine(MineTag& tag) override;
  Factory* CreateFactory(FactoryTag& tag) override;
  GoldFactory* CreateGoldFactory(GoldFactoryTag& tag) override;
  FuelStation* CreateFuelStation(FuelStationTag& tag) override;
  MinesEntersObserver* CreateMinesEntersObserver(const std::vector<Mine*>& mines) override;
  UpgradesPointsEntersObserver* CreateUpgradesPointsEntersObserver(const std::vector<UpgradePoint*>& points) override;
  WorkersSystem* CreateWorkersSystem(WorkersSystemTag& tag, const std::vector<Mine*>& mines,
                                     const std::vector<Factory*>& factories) override;
  HeadUpDisplay* CreateHUD(UpgradesPointsEntersObserver* upgradesPointsEntersObserver,
                           MinesOilDepositsObserver* minesOilDepositsObserver, WorkersSystem* workersSystem) override;
  MiningSystem* CreateMiningSystem(HeadUpDisplay* headUpDisplay, MinesEntersObserver* minesEntersObserver) override;
  ControlPanel* CreateControlPanel(ControlPanelUI* controlPanelUI, MiningSystem* miningSystem) override;
  MinesExitsObserver* CreateMinesExitsObserver(MiningSystem* miningSystem) override;
  RootCamera* CreateRootCamera(wc::Transform& heroTransform, MiningSystem* miningSystem,
                               ChangeLocationPanel* changeLocationPanel) override;
  ClientsController* CreateClientsController(const std::vector<Factory*>& oilFactories) override;
  GoldClientsController* CreateGoldClientsController(GoldClientsControllerTag& tag) override;
  TutorialHandler* CreateTutorial(Hero* hero, const std::vector<Mine*>& mines, HeadUpDisplay* headUpDisplay,
                                  MiningSystem* miningSystem, const std::vector<Factory*>& factories,
                                  const std::vector<FuelStation*>& fuelStations,
                                  const std::vector<GoldFactory*>& goldFactories,
                                  GoldClientsController* goldClientsController) override;

 private:
  // This and the service pointers below are borrowed: the factory never deletes them, so they have
  // to outlive it.
  IAssets* _assets;
  // Asked for its record at the moment the tutorial is created, so a record replaced before then
  // is picked up.
  IPersistentProgressService* _progressService;
  IAdsService* _adsService;
  IObjectsPoolService* _objectsPoolService;
  IStoragesDataKeeperService* _storagesDataKeeperService;
  IInputService* _inputService;
  IPauseHandlerService* _pauseHandlerService;
  // One configuration shared by the hero, mines, fuel stations, HUD and mining system, so they all
  // work from the same data.
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
  // References to level objects, not owners. An entry can stop resolving once its object is gone,
  // so test it before use, as SaveProgress does with the writers.
  std::vector<wc::Ref<ISavedProgressReader>> _progressReaders;
  // Register puts each writer in both lists: a template with three readers, one of them a writer,
  // adds three entries above and one here.
  std::vector<wc::Ref<ISavedProgress>> _progressWriters;
};

}  // namespace wildcat
