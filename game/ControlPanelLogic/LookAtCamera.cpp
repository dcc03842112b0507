/*
 * Copies the main camera's orientation, reversed, onto its own object in each LateUpdate.
 */
#include "game/ControlPanelLogic/LookAtCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(LookAtCamera);

void LookAtCamera::Start() {
  _transform = &transform();
  _mainCamera = wc::Camera::main();
}

void LookAtCamera::LateUpdate() {
  if (!_transform) return;
  // The replacement is kept, so the earlier camera is not taken up again while this one stays
  // active.
  if (!_mainCamera || !_mainCamera->IsActiveAndEnabled()) _mainCamera = wc::Camera::main();
  if (!_mainCamera) return;
  const wc::Transform& cam = _mainCamera->transform();
  _transform->SetRotation(wc::LookRotation(-cam.forward(), cam.up()));
}

}  // namespace wildcat
