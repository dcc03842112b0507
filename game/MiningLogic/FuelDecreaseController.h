// Burns the mine's fuel while the arm drills: _decreaseValue per _decreaseDelay seconds of
// drilling (lowered, under control, drill out, fuel left). Pumping, moving the raised arm and
// standing idle burn nothing. The seconds of an interrupted interval carry over to the next
// drilling, in this mine or another. FuelRanOut is raised when a step empties the tank.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class Manipulator;
class ManipulatorToolsToggleController;
struct FuelData;

class FuelDecreaseController : public wc::Component {
 public:
  void SetManipulator(Manipulator* manipulator) { _manipulator = manipulator; }
  // The record of the mine being mined (kept by the progress, which outlives the level).
  void SetFuelData(FuelData* fuelData) { _fuelData = fuelData; }
  FuelData* CurrentFuelData() const { return _fuelData; }
  float CurrentDecreaseDelay() const { return _currentDecreaseDelay; }

  wc::Event<> FuelRanOut;

  void VisitFields(wc::FieldVisitor& v) override;
  void Update() override;

 private:
  wc::Ref<ManipulatorToolsToggleController> _manipulatorToolsToggleController;
  float _decreaseDelay = 0;
  float _decreaseValue = 0;
  wc::Ref<Manipulator> _manipulator;
  FuelData* _fuelData = nullptr;
  float _currentDecreaseDelay = 0;
};

}  // namespace wildcat
