// The asset provider: instantiates templates by resource path and exposes the asset config.
#pragma once

#include "engine/scene/Engine.h"
#include "game/Infrastructure/AssetManagement/Configs.h"
#include "game/Infrastructure/Services/AllServices.h"

#include <memory>
#include <string>

namespace wildcat {

// The interface through which services reach assets, so that they depend on neither the config nor
// the resource loader.
class IAssets : public IService {
 public:
  // The return type is qualified because the method has the type's name and hides it inside the
  // class.
  virtual wildcat::SkinsDataCollection* SkinsDataCollection() const = 0;
  // At the template's own position and rotation.
  virtual wc::GameObject* Instantiate(const std::string& path) = 0;
  // At `at`, with no rotation.
  virtual wc::GameObject* Instantiate(const std::string& path, wc::Vec3 at) = 0;
  // A template the caller already holds.
  virtual wc::GameObject* Instantiate(const wc::GameObject& original) = 0;
};

class AssetProvider : public IAssets {
 public:
  // The config may be null; SkinsDataCollection then returns null, and instantiating still works
  // because it does not use the config.
  explicit AssetProvider(std::shared_ptr<AssetConfig> assetConfig) : _assetConfig(std::move(assetConfig)) {}
  wildcat::SkinsDataCollection* SkinsDataCollection() const override;
  wc::GameObject* Instantiate(const std::string& path) override;
  wc::GameObject* Instantiate(const std::string& path, wc::Vec3 at) override;
  wc::GameObject* Instantiate(const wc::GameObject& original) override;

 private:
  std::shared_ptr<AssetConfig> _assetConfig;
};

// Skins, looked up by id.
template <class T, class TId>
class IStorageActions {
 public:
  virtual ~IStorageActions() = default;
  virtual const T* GetData(const TId& id) const = 0;
  // Returns whether the id was found, for callers that want the test and the record in one call.
  virtual bool GetData(const TId& id, const T*& data) const = 0;
};

// Holds its own copies of the skins, taken once in the constructor; the collection is not
// consulted again.
class SkinsDataStorage : public IStorageActions<SkinData, std::string> {
 public:
  explicit SkinsDataStorage(IAssets& assets);
  const SkinData* GetData(const std::string& id) const override;
  bool GetData(const std::string& id, const SkinData*& data) const override;
  std::vector<std::string> GetAllSkinsId() const;

 private:
  // GetData returns pointers into this vector. Adding a record later could move the elements and
  // leave those pointers dangling; now only the constructor fills it.
  std::vector<std::pair<std::string, SkinData>> _data;  // in insertion order
};

class IStoragesDataKeeperService : public IService {
 public:
  virtual const wildcat::SkinsDataStorage& SkinsDataStorage() const = 0;
};

class StoragesDataKeeperService : public IStoragesDataKeeperService {
 public:
  // The provider is used only during construction and no reference to it is kept.
  explicit StoragesDataKeeperService(IAssets& assets) : _skinsDataStorage(assets) {}
  const wildcat::SkinsDataStorage& SkinsDataStorage() const override { return _skinsDataStorage; }

 private:
  // Held by value and handed out by reference, so a reference from SkinsDataStorage() is valid
  // only while this service lives.
  const wildcat::SkinsDataStorage _skinsDataStorage;
};

}  // namespace wildcat
