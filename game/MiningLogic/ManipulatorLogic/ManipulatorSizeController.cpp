/*
 * Scales the drill's drawing and its capsule together from the current size level. Initialize
 * records the capsule's base measures and must run before InitializeSize, which applies the factor
 * to them.
 */
#include "game/MiningLogic/ManipulatorLogic/ManipulatorSizeController.h"

#include "engine/physics/Physics.h"
#include "engine/scene/TypeRegistry.h"
#include "game/StaticData/UpgradeValue.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ManipulatorSizeController);

void ManipulatorSizeController::VisitFields(wc::FieldVisitor& v) {
  v("_drillTransform", _drillTransform);
  v("_drillCollider", _drillCollider);
}

void ManipulatorSizeController::Initialize(UpgradeData* upgradeSizeData, const ValuePriceData* sizeLevelsData) {
  _upgradeSizeData = upgradeSizeData;
  _sizeLevelsData = sizeLevelsData;
  if (!_drillCollider) return;
  // The capsule must still be unscaled here: read after InitializeSize, the enlarged sizes would
  // become the new base.
  _startCenterOfCollider = _drillCollider->center();
  _startHeightOfCollider = _drillCollider->height();
  _startRadiusOfCollider = _drillCollider->radius();
}

void ManipulatorSizeController::InitializeSize() {
  if (!_upgradeSizeData || !_sizeLevelsData) return;
  _currentScaleFactor = CurrentValue(*_sizeLevelsData, *_upgradeSizeData);
  float f = _currentScaleFactor;
  if (_drillTransform) _drillTransform->SetLocalScale(wc::Vec3(f));
  if (_drillCollider) {
    // Multiplies the recorded base, not the current size, so repeated calls do not compound:
    // radius 0.5 at factor 1.2 gives 0.6 each time.
    _drillCollider->SetCenter(_startCenterOfCollider * f);
    _drillCollider->SetHeight(_startHeightOfCollider * f);
    _drillCollider->SetRadius(_startRadiusOfCollider * f);
  }
}

}  // namespace wildcat
