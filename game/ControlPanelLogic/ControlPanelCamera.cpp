/*
 * Sets the desk camera's render period once on waking, then counts frames in Update to tell which
 * ones are drawn.
 */
#include "game/ControlPanelLogic/ControlPanelCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(ControlPanelCamera);

void ControlPanelCamera::VisitFields(wc::FieldVisitor& v) {
  v("_camera", _camera);
  v("_perFrame", _perFrame);
}

void ControlPanelCamera::Awake() {
  // At least 1, even for a negative _perFrame; a _perFrame of 2 gives a period of 3.
  if (_camera) _camera->SetRenderPeriod(std::max(1, _perFrame + 1));
}

void ControlPanelCamera::Update() {
  ++_leaveActiveFrames;
  if (_isDisabled && _leaveActiveFrames >= _perFrame) {
    _isDisabled = false;
    _leaveActiveFrames = 0;
  } else if (!_isDisabled && _leaveActiveFrames > 0) {
    _isDisabled = true;
    _leaveActiveFrames = 0;
  }
}

}  // namespace wildcat
