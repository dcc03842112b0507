// A fuel barrel: the fuel it holds and its label.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"

namespace wildcat {

class Barrel : public wc::Component {
 public:
  float FuelValue() const { return _currentFuelValue; }
  // Holds `value`; the label shows the whole litres ("12 L." for 12.8).
  void SetCapacity(float value);

  void VisitFields(wc::FieldVisitor& v) override { v("_currentCapacityText", _currentCapacityText); }

 private:
  wc::Ref<wc::Text> _currentCapacityText;
  float _currentFuelValue = 0;
};

}  // namespace wildcat
