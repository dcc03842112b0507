/*
 * Passes the activation handler on to the camera's shaker, so whoever sets up the camera need not
 * know the shaker. A camera without one is accepted.
 */
#include "game/MiningLogic/CameraLogic/MiningCamera.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/CameraLogic/MiningCameraShaker.h"

namespace wildcat {

WC_REGISTER_COMPONENT(MiningCamera);

void MiningCamera::VisitFields(wc::FieldVisitor& v) { v("_miningCameraShaker", _miningCameraShaker); }

void MiningCamera::Initialize(MiningSystemActivationHandler* miningSystemActivationHandler) {
  if (_miningCameraShaker) _miningCameraShaker->Initialize(miningSystemActivationHandler);
}

}  // namespace wildcat
