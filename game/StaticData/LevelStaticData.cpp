/*
 * Load indexes every level record by its LevelKey, and ForLevel looks records up in that index. A
 * bad record sets a fatal error, but the loop goes on to the remaining ones. LevelsWithoutRecord
 * compares the configured level names with the index, so it is only meaningful after Load.
 */
#include "game/StaticData/LevelStaticData.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_ASSET(LevelStaticData);

void StaticDataService::Load() {
  auto& res = wc::Resources::Current();
  for (const auto& path : res.ListAssets(LevelsPath)) {
    auto level = res.Load<LevelStaticData>(path);
    if (!level) {
      wc::Engine::Get().SetFatalError("the level record assets/Resources/" + path + ".json could not be read");
      continue;
    }
    if (level->LevelKey.empty()) {
      wc::Engine::Get().SetFatalError("the level record assets/Resources/" + path +
                                      ".json has an empty LevelKey; give it the scene name of its level");
      continue;
    }
    // emplace keeps the first record when a key repeats, so it->second is the earlier one and the
    // message can name both paths.
    auto [it, inserted] = _levels.emplace(level->LevelKey, level);
    if (!inserted)
      wc::Engine::Get().SetFatalError("two level records share the LevelKey \"" + level->LevelKey + "\": assets/Resources/" +
                                      it->second->ResourcePath() + ".json and assets/Resources/" + path + ".json");
  }
}

// The record stays owned by the service; an unknown key gives null.
LevelStaticData* StaticDataService::ForLevel(const std::string& sceneKey) const {
  auto it = _levels.find(sceneKey);
  return it == _levels.end() ? nullptr : it->second.get();
}

std::vector<std::string> LevelsWithoutRecord(const LevelsConfig& config, const IStaticDataService& staticData) {
  std::vector<std::string> missing;
  auto check = [&](const std::string& name) {
    // An empty name counts as no level set, not as a missing record.
    if (name.empty() || staticData.ForLevel(name)) return;
    // Keeps each name once, in the order first met: if B and C lack records, lists A, B and B, C
    // give B, C.
    if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
  };
  for (const auto& name : config.TutorialLevels) check(name);
  for (const auto& name : config.LoopedLevels) check(name);
  check(config.TestedLevel);
  return missing;
}

}  // namespace wildcat
