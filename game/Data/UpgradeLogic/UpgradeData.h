// Upgrade levels of the progress record, one UpgradeData per upgradable stat.
#pragma once

#include "engine/core/Event.h"
#include "engine/data/Field.h"

namespace wildcat {

class UpgradesConfig;

struct UpgradeData {
  int32_t CurrentLevel = 0;
  int32_t MaxLevel = 0;

  wc::Event<> Increased;

  UpgradeData() = default;
  // `maxLevel` is the table's MaxLevel (its number of values); the record keeps one less.
  explicit UpgradeData(int maxLevel) : CurrentLevel(0), MaxLevel(maxLevel - 1) {}

  // Raises the level by one within 0..MaxLevel; raises Increased also when nothing changed.
  void IncreaseLevel();

  void VisitFields(wc::FieldVisitor& v) {
    v("CurrentLevel", CurrentLevel);
    v("MaxLevel", MaxLevel);
  }
};

struct FuelStationsUpgradeData {
  UpgradeData RespawnTimeData;
  UpgradeData CapacityData;
  FuelStationsUpgradeData() = default;
  explicit FuelStationsUpgradeData(const UpgradesConfig& config);
  void VisitFields(wc::FieldVisitor& v) {
    v("RespawnTimeData", RespawnTimeData);
    v("CapacityData", CapacityData);
  }
};

struct ManipulatorUpgradeData {
  UpgradeData ForceData;
  UpgradeData SizeData;
  UpgradeData FuelCapacityData;
  ManipulatorUpgradeData() = default;
  explicit ManipulatorUpgradeData(const UpgradesConfig& config);
  void VisitFields(wc::FieldVisitor& v) {
    v("ForceData", ForceData);
    v("SizeData", SizeData);
    v("FuelCapacityData", FuelCapacityData);
  }
};

struct HeroCarUpgradeData {
  UpgradeData CapacityData;
  UpgradeData MovementSpeedData;
  HeroCarUpgradeData() = default;
  explicit HeroCarUpgradeData(const UpgradesConfig& config);
  void VisitFields(wc::FieldVisitor& v) {
    v("CapacityData", CapacityData);
    v("MovementSpeedData", MovementSpeedData);
  }
};

struct UpgradeLevelsData {
  wildcat::FuelStationsUpgradeData FuelStationsUpgradeData;
  wildcat::ManipulatorUpgradeData ManipulatorUpgradeData;
  wildcat::HeroCarUpgradeData HeroCarUpgradeData;
  UpgradeLevelsData() = default;
  explicit UpgradeLevelsData(const UpgradesConfig& config);
  void VisitFields(wc::FieldVisitor& v) {
    v("FuelStationsUpgradeData", FuelStationsUpgradeData);
    v("ManipulatorUpgradeData", ManipulatorUpgradeData);
    v("HeroCarUpgradeData", HeroCarUpgradeData);
  }
};

}  // namespace wildcat
