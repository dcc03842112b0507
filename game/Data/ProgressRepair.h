// Stored progress is outside input: a value that would break the game (an upgrade level outside
// its table, a negative amount, an unknown kind of mine or good, a level that does not exist) is
// brought back into range here, before any level object reads it.
#pragma once

#include "game/Data/PlayerProgress.h"

#include <functional>
#include <string>
#include <vector>

namespace wildcat {

class UpgradesConfig;

// Returns one line per repair made (empty when the record was sound).
std::vector<std::string> RepairProgress(PlayerProgress& progress, const UpgradesConfig& config,
                                        const std::function<bool(const std::string&)>& levelExists,
                                        const std::string& fallbackLevel);

}  // namespace wildcat
