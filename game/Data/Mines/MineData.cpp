#include "game/Data/Mines/MineData.h"

namespace wildcat {

void FuelData::SetCurrentFuelCount(float value) {
  CurrentFuelCount = Clamp(value);
  FuelCountChanged.Invoke();
}
void FuelData::SetMaxFuelValue(float value) {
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
  return FuelDatas.emplace_back(mineType, 100.0f, 100.0f);
}

MineData& MinesData::GetData(wildcat::MineType mineType) {
  for (auto& m : MineDatas)
    if (m.MineType == mineType) return m;
  return MineDatas.emplace_back(mineType);
}

}  // namespace wildcat
