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

class IAdsService : public IService {};
class IAnalyticsService : public IService {};
class IObjectsPoolService;
class IStoragesDataKeeperService;
class IInputService;
class IPauseHandlerService;

class IGameFactory : public IService {
 public:
  virtual std::vector<wc::Ref<ISavedProgressReader>>& ProgressReaders() = 0;
  virtual std::vector<wc::Ref<ISavedProgress>>& ProgressWriters() = 0;
  virtual void CleanUp() = 0;
  // Registers every progress reader on the object and its active descendants, in hierarchy order.
  virtual void RegisterProgressWatchers(wc::GameObject& obj) = 0;
};

class GameFactory : public IGameFactory {
 public:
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
  void Register(ISavedProgressReader* reader);
  // Instantiates the template at `path` and registers its progress readers.
  wc::GameObject* InstantiateRegistered(const std::string& path);

 private:
  IAssets* _assets;
  IPersistentProgressService* _progressService;
  IAdsService* _adsService;
  IObjectsPoolService* _objectsPoolService;
  IStoragesDataKeeperService* _storagesDataKeeperService;
  IInputService* _inputService;
  IPauseHandlerService* _pauseHandlerService;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
  std::vector<wc::Ref<ISavedProgressReader>> _progressReaders;
  std::vector<wc::Ref<ISavedProgress>> _progressWriters;
};

}  // namespace wildcat
