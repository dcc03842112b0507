/*
 * Builds a new game's progress from its starting level and upgrade tables.
 */
#include "game/Data/PlayerProgress.h"

namespace wildcat {

PlayerProgress::PlayerProgress(std::string initialLevel, const UpgradesConfig& upgradesConfig)
    : LevelData(std::move(initialLevel)), UpgradeLevelsData(upgradesConfig) {}

}  // namespace wildcat
