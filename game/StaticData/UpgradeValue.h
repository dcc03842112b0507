// The value in force for an upgrade: its table's entry at the record's level. The progress repair
// keeps levels inside their tables; the clamp only keeps a broken table from reading past its end.
#pragma once

#include "game/Data/UpgradeLogic/UpgradeData.h"
#include "game/StaticData/ValuePriceData.h"

#include <algorithm>

namespace wildcat {

inline float CurrentValue(const ValuePriceData& table, const UpgradeData& level) {
  if (table.Values.empty()) return 0;
  int i = std::clamp(level.CurrentLevel, 0, int(table.Values.size()) - 1);
  return table.Values[size_t(i)];
}

}  // namespace wildcat
