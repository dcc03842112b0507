/*
 * Keeps fuel amounts within their tank and finds the record of a mine. Each fuel change is clamped
 * to 0..MaxFuelCount and then announced, even when the amount stays the same.
 */
#include "game/Data/Mines/MineData.h"

#include <algorithm>
#include <cmath>

namespace wildcat {

float FuelData::PercentNormalizeValue() const {
  // Written as a negation so that a NaN capacity is refused along with zero and negative ones.
  if (!(MaxFuelCount > 0)) return 0;
  float v = CurrentFuelCount / MaxFuelCount;
  return std::isfinite(v) ? v : 0;
}

int FuelData::PercentValue() const {
  if (!(MaxFuelCount > 0)) return 0;
  // In double and multiplied first: 53 / 100 * 100 in float is 52.99999, which truncates to 52.
  // The small allowance covers amounts that float cannot hold exactly (0.7 of 1 is 0.69999999).
  double p = double(CurrentFuelCount) * 100.0 / double(MaxFuelCount);
  if (!std::isfinite(p)) return 0;
  // Clamped before the cast, because converting a double outside int's range is undefined.
  return int(std::clamp(std::trunc(p + 1e-4), -1e9, 1e9));
}

void FuelData::SetCurrentFuelCount(float value) {
  CurrentFuelCount = Clamp(value);
  FuelCountChanged.Invoke();
}
void FuelData::SetMaxFuelValue(float value) {
  // Set before clamping, which reads it: a tank holding 80 whose capacity falls to 50 ends at 50.
  MaxFuelCount = value;
  CurrentFuelCount = Clamp(CurrentFuelCount);
  FuelCountChanged.Invoke();
}
void FuelData::DecreaseFuel(float value) {
  CurrentFuelCount = Clamp(CurrentFuelCount - value);
  FuelCountChanged.Invoke();
}
void FuelData::AddFuel(float value) {
  CurrentFuelCount = Clamp(CurrentFuelCount + value);
  FuelCountChanged.Invoke();
}

FuelData& FuelsData::GetFuelData(wildcat::MineType mineType) {
  for (auto& f : FuelDatas)
    if (f.MineType == mineType) return f;
  // A lookup can add to the record: a mine not seen before starts with a full tank of 100.
  return FuelDatas.emplace_back(mineType, 100.0f, 100.0f);
}

MineData& MinesData::GetData(wildcat::MineType mineType) {
  for (auto& m : MineDatas)
    if (m.MineType == mineType) return m;
  return MineDatas.emplace_back(mineType);
}

}  // namespace wildcat
