/*
 * Runs a countdown while the keeper holds no fuel and raises Generated when it ends. The first
 * frame of a cycle fixes its length and starts the panel; later frames only add time.
 */
#include "game/FuelStationLogic/FuelGenerator.h"

#include "engine/scene/TypeRegistry.h"
#include "game/FuelStationLogic/FuelKeeper.h"
#include "game/FuelStationLogic/GenerationPanelUI.h"
#include "game/StaticData/UpgradeValue.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(FuelGenerator);

void FuelGenerator::VisitFields(wc::FieldVisitor& v) {
  v("_generationPanelUI", _generationPanelUI);
  v("_fuelKeeper", _fuelKeeper);
}

// Keeps a pointer into the progress object, which must outlive its use here.
void FuelGenerator::LoadProgress(PlayerProgress& progress) {
  _respawnTimeData = &progress.UpgradeLevelsData.FuelStationsUpgradeData.RespawnTimeData;
}

void FuelGenerator::GenerateFuel() {
  Generated.Invoke();
  _isGeneratingFuel = false;
}

float FuelGenerator::SecondsLeft() const {
  return _isGeneratingFuel ? std::max(0.0f, _timeToGenerate - _currentDelayToGenerate) : 0.0f;
}

void FuelGenerator::Update() {
  // Existing fuel halts the timer without clearing the time already counted.
  if (_fuelKeeper && _fuelKeeper->FuelExist()) return;
  if (!_isGeneratingFuel) {
    _isGeneratingFuel = true;
    // Until progress is loaded the wait is 0, so the cycle ends in the frame it starts.
    _timeToGenerate = _respawnTimeData ? CurrentValue(_respawnLevelData, *_respawnTimeData) : 0;
    if (_generationPanelUI) _generationPanelUI->Activate(_timeToGenerate);
  }
  _currentDelayToGenerate += wc::Time::DeltaTime();
  if (_currentDelayToGenerate < _timeToGenerate) return;
  _currentDelayToGenerate = 0;
  Generated.Invoke();
  _isGeneratingFuel = false;
}

}  // namespace wildcat
