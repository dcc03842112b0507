#include "game/Data/ProgressRepair.h"

#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"

#include "engine/data/Json.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace wildcat {

namespace {
// Text from the store in a message: escaped as JSON escapes it, DEL and the C1 controls too (a
// terminal may act on any control character), and cut when long (a level name may be 50 MB), but
// never inside a UTF-8 sequence.
std::string Quoted(std::string_view s) {
  constexpr size_t shown = 48;
  auto byte = [](std::string_view t, size_t i) { return static_cast<unsigned char>(t[i]); };
  size_t cut = std::min(s.size(), shown);
  for (int back = 0; back < 3 && cut > 0 && cut < s.size() && (byte(s, cut) & 0xC0) == 0x80; ++back) --cut;
  std::string json, out;
  wc::AppendJsonString(json, s.substr(0, cut));
  for (size_t i = 0; i < json.size(); ++i) {
    if (byte(json, i) == 0x7f) {
      out += "\\u007f";
    } else if (byte(json, i) == 0xC2 && i + 1 < json.size() && byte(json, i + 1) >= 0x80 && byte(json, i + 1) < 0xA0) {
      out += fmt::format("\\u{:04x}", byte(json, ++i));
    } else {
      out += json[i];
    }
  }
  if (s.size() > cut) out += fmt::format(" (cut; {} bytes in all)", s.size());
  return out;
}

// Where the first JSON object of the text ends (npos when it never closes), and how deep it nests,
// counted only up to just past `limit`. Linear, and it builds nothing.
struct Extent {
  size_t end = std::string_view::npos;
  int depth = 0;
};
Extent ScanRecord(std::string_view t, int limit) {
  Extent e;
  size_t i = t.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos || t[i] != '{') return e;
  int depth = 0;
  bool inString = false, escaped = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      e.depth = std::max(e.depth, ++depth);
      if (depth > limit) return e;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      e.end = i + 1;
      return e;
    }
  }
  return e;
}

void RepairUpgrade(UpgradeData& u, const ValuePriceData& table, const char* name, std::vector<std::string>& out) {
  // MaxLevel is kept as stored, but never beyond the table's last entry: values are read at it.
  int tableMax = std::max(0, table.MaxLevel() - 1);
  if (u.MaxLevel < 0 || u.MaxLevel > tableMax) {
    out.push_back(fmt::format("{}.MaxLevel {} is outside 0..{}", name, u.MaxLevel, tableMax));
    u.MaxLevel = std::clamp(u.MaxLevel, 0, tableMax);
  }
  if (u.CurrentLevel < 0 || u.CurrentLevel > u.MaxLevel) {
    out.push_back(fmt::format("{}.CurrentLevel {} is outside 0..{}", name, u.CurrentLevel, u.MaxLevel));
    u.CurrentLevel = std::clamp(u.CurrentLevel, 0, u.MaxLevel);
  }
}
bool BadFloat(float v) { return !std::isfinite(v); }

// The fuel capacity in force at the record's (already repaired) upgrade level; a new mine's 100
// when the table has no usable value there.
float FuelCapacityFor(const UpgradeData& level, const ValuePriceData& table) {
  if (level.CurrentLevel >= 0 && size_t(level.CurrentLevel) < table.Values.size()) {
    float v = table.Values[size_t(level.CurrentLevel)];
    if (std::isfinite(v) && v > 0) return v;
  }
  return 100.0f;
}
}  // namespace

std::vector<std::string> RepairProgress(PlayerProgress& p, const UpgradesConfig& c,
                                        const std::function<bool(const std::string&)>& levelExists,
                                        const std::string& fallbackLevel) {
  std::vector<std::string> out;

  if (levelExists && !levelExists(p.LevelData.CurrentLevel)) {
    out.push_back(fmt::format("{} is not a level of this game; continuing in \"{}\"", Quoted(p.LevelData.CurrentLevel),
                              fallbackLevel));
    p.LevelData.CurrentLevel = fallbackLevel;
  }
  if (p.CashData.CashCount < 0) {
    out.push_back(fmt::format("cash {} is negative", p.CashData.CashCount));
    p.CashData.CashCount = 0;
  }

  auto& inv = p.InventoryData;
  if (inv.MaxItemsWeight < 0) {
    out.push_back(fmt::format("inventory capacity {} is negative", inv.MaxItemsWeight));
    inv.MaxItemsWeight = 0;
  }
  std::erase_if(inv.Items, [&](const Item& i) {
    bool unknown = !wc::EnumIsValid(i.ItemType);
    if (unknown) out.push_back(fmt::format("inventory entry of unknown kind {} dropped", int(i.ItemType)));
    return unknown;
  });
  for (auto& i : inv.Items)
    if (i.Weight < 0) {
      out.push_back(fmt::format("inventory amount {} of {} is negative", i.Weight, wc::EnumName(i.ItemType)));
      i.Weight = 0;
    }

  auto& u = p.UpgradeLevelsData;
  RepairUpgrade(u.FuelStationsUpgradeData.RespawnTimeData, c.FuelStationRespawnLevelsData,
                "FuelStationsUpgradeData.RespawnTimeData", out);
  RepairUpgrade(u.FuelStationsUpgradeData.CapacityData, c.FuelStationCapacityLevelsData,
                "FuelStationsUpgradeData.CapacityData", out);
  RepairUpgrade(u.ManipulatorUpgradeData.ForceData, c.DrillForceLevelsData, "ManipulatorUpgradeData.ForceData", out);
  RepairUpgrade(u.ManipulatorUpgradeData.SizeData, c.DrillSizeLevelsData, "ManipulatorUpgradeData.SizeData", out);
  RepairUpgrade(u.ManipulatorUpgradeData.FuelCapacityData, c.ManipulatorFuelCapacityData,
                "ManipulatorUpgradeData.FuelCapacityData", out);
  RepairUpgrade(u.HeroCarUpgradeData.CapacityData, c.HeroCapacityLevelsData, "HeroCarUpgradeData.CapacityData", out);
  RepairUpgrade(u.HeroCarUpgradeData.MovementSpeedData, c.HeroMovementSpeedLevelsData,
                "HeroCarUpgradeData.MovementSpeedData", out);
  std::erase_if(p.FuelsData.FuelDatas, [&](const FuelData& f) {
    bool unknown = !wc::EnumIsValid(f.MineType);
    if (unknown) out.push_back(fmt::format("fuel record of unknown mine {} dropped", int(f.MineType)));
    return unknown;
  });
  for (auto& f : p.FuelsData.FuelDatas) {
    if (BadFloat(f.MaxFuelCount) || f.MaxFuelCount <= 0) {
      // A tank without capacity could never be filled: it gets the capacity its upgrade gives.
      float capacity = FuelCapacityFor(u.ManipulatorUpgradeData.FuelCapacityData, c.ManipulatorFuelCapacityData);
      out.push_back(fmt::format("fuel capacity {} of {} is invalid; set to {}", f.MaxFuelCount, wc::EnumName(f.MineType),
                                capacity));
      f.MaxFuelCount = capacity;
    }
    if (BadFloat(f.CurrentFuelCount) || f.CurrentFuelCount < 0 || f.CurrentFuelCount > f.MaxFuelCount) {
      out.push_back(fmt::format("fuel of {} is outside 0..{}", wc::EnumName(f.MineType), f.MaxFuelCount));
      f.CurrentFuelCount = BadFloat(f.CurrentFuelCount) ? 0 : std::clamp(f.CurrentFuelCount, 0.0f, f.MaxFuelCount);
    }
  }
  std::erase_if(p.MinesData.MineDatas, [&](const MineData& m) {
    bool unknown = !wc::EnumIsValid(m.MineType);
    if (unknown) out.push_back(fmt::format("mine record of unknown mine {} dropped", int(m.MineType)));
    return unknown;
  });

  return out;
}

StoredProgress ReadStoredProgress(std::string_view text, const ProgressRules& rules) {
  StoredProgress r;
  Extent extent = ScanRecord(text, MaxStoredDepth);
  if (extent.depth > MaxStoredDepth) {
    r.error = fmt::format("it nests deeper than a progress record can (more than {} levels)", MaxStoredDepth);
    return r;
  }
  std::string_view record = text;
  if (extent.end != std::string_view::npos && text.find_first_not_of(" \t\r\n", extent.end) != std::string_view::npos) {
    std::string_view rest = text.substr(extent.end);
    r.repairs.push_back(fmt::format("{} bytes after the record were dropped ({})", rest.size(),
                                    rest.find('\0') != std::string_view::npos ? "with a NUL byte" : Quoted(rest)));
    record = text.substr(0, extent.end);
  }

  // Fields the text lacks keep a new game's values, not zeros: a lost "UpgradeLevelsData" must
  // not lock every upgrade at level 0.
  r.progress = rules.config ? std::make_unique<PlayerProgress>(rules.initialLevel, *rules.config)
                            : std::make_unique<PlayerProgress>();
  std::vector<wc::JsonKeyNote> keys;
  if (!wc::FromJson(record, *r.progress, &r.error, rules.config ? &keys : nullptr)) {
    r.progress.reset();
    return r;
  }
  for (auto& k : keys)
    r.repairs.push_back(k.kind == wc::JsonKeyNote::Kind::Unknown
                            ? fmt::format("unknown field {} was dropped (a typo?)", Quoted(k.path))
                            : fmt::format("field {} was missing; a new game's value is used", Quoted(k.path)));
  if (rules.config) {
    auto fixes = RepairProgress(*r.progress, *rules.config, rules.isLevel, rules.initialLevel);
    r.repairs.insert(r.repairs.end(), fixes.begin(), fixes.end());
  }
  // A record of a thousand typos is told in a few lines.
  constexpr size_t told = 20;
  if (r.repairs.size() > told + 1) {
    size_t more = r.repairs.size() - told;
    r.repairs.resize(told);
    r.repairs.push_back(fmt::format("and {} more repairs", more));
  }
  return r;
}

}  // namespace wildcat
