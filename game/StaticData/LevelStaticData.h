// The static record of one level, keyed by the level's scene name, and the service that holds them.
#pragma once

#include "engine/scene/Resources.h"
#include "game/Infrastructure/AssetManagement/Configs.h"
#include "game/Infrastructure/Services/AllServices.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wildcat {

class LevelStaticData : public wc::Asset {
 public:
  std::string LevelKey;
  void VisitFields(wc::FieldVisitor& v) override { v("LevelKey", LevelKey); }
};

class IStaticDataService : public IService {
 public:
  virtual void Load() = 0;
  // The record whose LevelKey equals the key, or null.
  virtual LevelStaticData* ForLevel(const std::string& sceneKey) const = 0;
};

class StaticDataService : public IStaticDataService {
 public:
  // Resource folder of the level records.
  static constexpr const char* LevelsPath = "StaticData/Levels";

  // Reads every level record. A record with an empty or repeated LevelKey is an authoring error
  // that stops start-up: Load reports it and marks the engine's run as failed.
  void Load() override;
  LevelStaticData* ForLevel(const std::string& sceneKey) const override;
  size_t LevelCount() const { return _levels.size(); }

 private:
  std::map<std::string, std::shared_ptr<LevelStaticData>> _levels;
};

// The levels a levels config names that have no level record, in the config's order, each once.
// A config naming a level that does not exist is an authoring error that stops start-up.
std::vector<std::string> LevelsWithoutRecord(const LevelsConfig& config, const IStaticDataService& staticData);

}  // namespace wildcat
