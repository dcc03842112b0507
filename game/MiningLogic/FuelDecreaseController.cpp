/*
 * Counts drilling time in Update and takes one portion from the current fuel record whenever the
 * delay is reached. Nothing burns until both the manipulator and the record are set.
 */
#include "game/MiningLogic/FuelDecreaseController.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Data/Mines/MineData.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorToolsToggleController.h"
#include "game/MiningLogic/TimeTolerance.h"

namespace wildcat {

WC_REGISTER_COMPONENT(FuelDecreaseController);

void FuelDecreaseController::VisitFields(wc::FieldVisitor& v) {
  v("_manipulatorToolsToggleController", _manipulatorToolsToggleController);
  v("_decreaseDelay", _decreaseDelay);
  v("_decreaseValue", _decreaseValue);
}

void FuelDecreaseController::Update() {
  // Stopping at 0 also keeps FuelRanOut from being raised again at every interval.
  if (!_fuelData || _fuelData->CurrentFuelCount == 0) return;
  if (!_manipulator || !_manipulator->CanToControl()) return;
  if (!_manipulatorToolsToggleController || !_manipulatorToolsToggleController->IsDrillActivated()) return;
  _currentDecreaseDelay += wc::Time::DeltaTime();
  if (_currentDecreaseDelay + kTimeTolerance < _decreaseDelay) return;
  // Any excess is dropped: with a 0.5 s delay, a 1.2 s frame burns one portion, not two.
  _currentDecreaseDelay = 0;
  _fuelData->DecreaseFuel(_decreaseValue);
  if (_fuelData->CurrentFuelCount <= 0) FuelRanOut.Invoke();
}

}  // namespace wildcat
