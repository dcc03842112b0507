/*
 * Keeps the tank's level between 0 and its capacity and mirrors it to the mesh. Every change goes
 * through Set, so the number and the drawing stay in step.
 */
#include "game/FactoryLogic/Oil/FactoryOilKeeper.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(FactoryOilKeeper);

void FactoryOilKeeper::Awake() {
  if (_maxCapacity <= 0) {
    wc::ReportError("factory.bad_capacity", "{}: the tank's _maxCapacity must be above 0 ({}); it uses 1 instead",
                    gameObject().Path(), _maxCapacity);
    // The capacity is the divisor in UpdateView and the upper bound of the clamps, so it must be
    // above 0.
    _maxCapacity = 1;
  }
  _currentOil = std::clamp(_currentOil, 0.0f, _maxCapacity);
}

void FactoryOilKeeper::AddOil() { Set(_currentOil + _deltaValue); }

void FactoryOilKeeper::DecreaseOil(float value) { Set(_currentOil - value); }

void FactoryOilKeeper::Set(float oil) {
  // With capacity 10, adding 1 to 9.5 gives 10 and the other 0.5 is dropped.
  _currentOil = std::clamp(oil, 0.0f, _maxCapacity);
  UpdateView();
}

float FactoryOilKeeper::DisplayedLevel() const {
  return _oilMeshRenderer ? _oilMeshRenderer->material().GetFloat(HeightNormalValue) : 0.0f;
}

void FactoryOilKeeper::UpdateView() {
  if (_oilMeshRenderer) _oilMeshRenderer->material().SetFloat(HeightNormalValue, _currentOil / _maxCapacity);
}

}  // namespace wildcat
