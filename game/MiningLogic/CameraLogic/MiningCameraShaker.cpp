/*
 * Turns each SystemActivated event into one shake of the camera's rotation and one vibration.
 * Initialize may be called again: it drops the former subscription first, and a null handler
 * leaves the shaker unsubscribed.
 */
#include "game/MiningLogic/CameraLogic/MiningCameraShaker.h"

#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "game/Infrastructure/Services/VibrationService.h"
#include "game/MiningLogic/MiningSystemActivationHandler.h"

namespace wildcat {

WC_REGISTER_COMPONENT(MiningCameraShaker);

void MiningCameraShaker::VisitFields(wc::FieldVisitor& v) {
  v("_camera", _camera);
  v("_shakeTime", _shakeTime);
  v("_shakeForce", _shakeForce);
}

void MiningCameraShaker::Initialize(MiningSystemActivationHandler* miningSystemActivationHandler) {
  _miningSystemActivationHandler = miningSystemActivationHandler;
  _systemActivated.Reset();
  if (miningSystemActivationHandler)
    _systemActivated = miningSystemActivationHandler->SystemActivated.Subscribe([this] { Shake(); });
}

void MiningCameraShaker::Shake() {
  if (_camera) {
    // A shake still running ends at its start rotation first, so shakes never drift the camera.
    wc::Tweens::Kill(*_camera, true);
    wc::Tweens::ShakeRotation(*_camera, _shakeTime, wc::Vec3(_shakeForce), kVibrato, kRandomness, true);
  }
  // The buzz does not depend on the camera: it comes even with none set, and is skipped when the
  // container gives no vibration service.
  if (auto* vibration = AllServices::Container().Single<IVibrationService>()) vibration->TriggerWarning();
}

}  // namespace wildcat
