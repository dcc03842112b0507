// Stored progress is outside input: a value that would break the game (an upgrade level outside
// its table, a negative amount, an unknown kind of mine or good, a level that does not exist) is
// brought back into range here, before any level object reads it.
#pragma once

#include "game/Data/PlayerProgress.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wildcat {

class UpgradesConfig;

// What a stored record may hold.
struct ProgressRules {
  // The upgrade tables; null reads the record as stored, without repairs.
  const UpgradesConfig* config = nullptr;
  // Whether a name is a level of the game; null lets any name pass.
  std::function<bool(const std::string&)> isLevel;
  std::string initialLevel = "Level1";
};

struct StoredProgress {
  std::unique_ptr<PlayerProgress> progress;  // null when the text is not a progress record
  std::string error;                         // then: why not
  std::vector<std::string> repairs;          // one line per repair; empty when the record was sound
};

// Reads stored text as a progress record. A field the text lacks keeps a new game's value; a field
// the text lacks, a key no field declares, and anything after the record (a NUL byte, junk) are
// repairs; then RepairProgress. Text that is no record at all, or nests deeper than a record
// can, gives no progress.
StoredProgress ReadStoredProgress(std::string_view text, const ProgressRules& rules);
// A record never nests deeper than this; deeper text is refused before it is parsed.
constexpr int MaxStoredDepth = 16;

// Returns one line per repair made (empty when the record was sound).
std::vector<std::string> RepairProgress(PlayerProgress& progress, const UpgradesConfig& config,
                                        const std::function<bool(const std::string&)>& levelExists,
                                        const std::string& fallbackLevel);

}  // namespace wildcat
