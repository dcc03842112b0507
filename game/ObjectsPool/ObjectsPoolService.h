// Ready-made inactive instances of the pool configuration's templates, handed out by name.
#pragma once

#include "engine/scene/Ref.h"
#include "game/Infrastructure/AssetManagement/Configs.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "game/ObjectsPool/IPoolable.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wildcat {

class IObjectsPoolService : public IService {
 public:
  // Empties the lists and builds them anew, so it must run before the first request in each level
  // whose scene owns the instances.
  virtual void Initialize() = 0;
  // The element counts as free until its user activates it, so a second request before that can
  // return the same one. Null means none could be made.
  virtual IPoolable* GetFreeElement(const std::string& nameOfType) = 0;
};

class ObjectsPoolService : public IObjectsPoolService {
 public:
  // Instances made ahead for each template; it is no upper limit.
  static constexpr int InitialCount = 5;
  explicit ObjectsPoolService(std::shared_ptr<PoolConfig> poolConfig) : _poolConfig(std::move(poolConfig)) {}
  void Initialize() override;
  IPoolable* GetFreeElement(const std::string& nameOfType) override;

 private:
  IPoolable* Make(const wc::TemplateRef<>& tpl);
  std::shared_ptr<PoolConfig> _poolConfig;
  std::map<std::string, std::vector<wc::Ref<IPoolable>>> _pools;
};

}  // namespace wildcat
