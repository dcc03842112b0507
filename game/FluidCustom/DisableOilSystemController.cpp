#include "game/FluidCustom/DisableOilSystemController.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(DisableOilSystemController);

void DisableOilSystemController::VisitFields(wc::FieldVisitor& v) {
  v("_oilSystemHolder", _oilSystemHolder);
  v("_customFluidEmitter", _customFluidEmitter);
  v("_distanceToShow", _distanceToShow);
}

void DisableOilSystemController::Update() {
  // A hidden emitter's fill routine would stop with it, so nothing is hidden before the fill ends.
  Manipulator* manipulator = _manipulator.get().get();
  if (!manipulator || !_customFluidEmitter || !_customFluidEmitter->IsAllParticlesSpawned() || !_oilSystemHolder) return;
  const float above = manipulator->transform().position().y - transform().position().y;
  const bool near = above <= _distanceToShow;
  if (near && _isHiden) {
    _oilSystemHolder->SetActive(true);
    _isHiden = false;
  } else if (!near && !_isHiden) {
    _oilSystemHolder->SetActive(false);
    _isHiden = true;
  }
}

}  // namespace wildcat
