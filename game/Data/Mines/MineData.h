// Per-mine records: fuel, and the ground parts and oil deposits that are gone for good.
#pragma once

#include "engine/core/Event.h"
#include "engine/data/Field.h"

#include <deque>
#include <vector>

namespace wildcat {

WC_ENUM(MineType, Mine1, Mine2, Mine3)

struct FuelData {
  wildcat::MineType MineType = wildcat::MineType::Mine1;
  float CurrentFuelCount = 0;
  float MaxFuelCount = 0;

  wc::Event<> FuelCountChanged;

  FuelData() = default;
  FuelData(wildcat::MineType mineType, float currentFuelCount, float maxFuelCount)
      : MineType(mineType), CurrentFuelCount(currentFuelCount), MaxFuelCount(maxFuelCount) {}

  // Both read 0 for a tank without capacity.
  float PercentNormalizeValue() const;
  // Whole percent, truncated toward zero (53 of 100 is 53, 33.9 of 100 is 33).
  int PercentValue() const;
  void SetCurrentFuelCount(float value);
  void SetMaxFuelValue(float value);
  void DecreaseFuel(float value);
  void AddFuel(float value);

  void VisitFields(wc::FieldVisitor& v) {
    v("MineType", MineType);
    v("CurrentFuelCount", CurrentFuelCount);
    v("MaxFuelCount", MaxFuelCount);
  }

 private:
  float Clamp(float v) const { return v < 0 ? 0 : (v > MaxFuelCount ? MaxFuelCount : v); }
};

// Entries live in a deque: level objects keep references to them, and appending must not move them.
struct FuelsData {
  std::deque<FuelData> FuelDatas;
  FuelData& GetFuelData(wildcat::MineType mineType);
  void VisitFields(wc::FieldVisitor& v) { v("FuelDatas", FuelDatas); }
};

struct MineData {
  wildcat::MineType MineType = wildcat::MineType::Mine1;
  std::vector<int32_t> DestroyedGroundBlocksIds;
  std::vector<int32_t> DestroyedOilDepositsIds;

  MineData() = default;
  explicit MineData(wildcat::MineType mineType) : MineType(mineType) {}

  void VisitFields(wc::FieldVisitor& v) {
    v("MineType", MineType);
    v("DestroyedGroundBlocksIds", DestroyedGroundBlocksIds);
    v("DestroyedOilDepositsIds", DestroyedOilDepositsIds);
  }
};

struct MinesData {
  std::deque<MineData> MineDatas;
  MineData& GetData(wildcat::MineType mineType);
  void VisitFields(wc::FieldVisitor& v) { v("MineDatas", MineDatas); }
};

}  // namespace wildcat
