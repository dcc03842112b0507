/*
 * Shifts the drop material's pattern with the camera and pulls nearby drops together by physics
 * forces.
 */
#include "game/ItemsLogic/DropsOld/DropsOld.h"

#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(DropsOffsetController);
WC_REGISTER_COMPONENT(DropWithShader);

void DropsOffsetController::UpdateMaterialOffset() {
  if (!_camera || !_dropMaterial || _orthographicSize == 0) return;
  wc::Vec3 c = _camera->position();
  float o = _orthographicSize;
  // With the camera at x = 2 and a half-height of 5, the x offset is 0.5 - 2 / 10 = 0.3.
  _dropMaterial->material().SetVector("_Offset", wc::Vec4(0.5f - c.x / (2 * o), 0.5f - c.z / (2 * o), 0, 0));
}

void DropWithShader::Start() {
  _allDrops.clear();
  // Taken once, so drops created later are not in this list.
  for (auto* d : wc::FindObjectsOfType<DropWithShader>()) _allDrops.emplace_back(d);
}

void DropWithShader::Update() {
  if (!_rigidbody) return;
  _rigidbody->WakeUp();
  wc::Vec3 here = transform().position();
  for (auto& other : _allDrops) {
    if (!other || other.get() == this) continue;
    wc::Vec3 there = other->transform().position();
    // The drop's own x scale is its range.
    float reach = transform().localScale().x;
    if (wc::Distance(here, there) >= reach) continue;
    float mass = other->_rigidbody ? other->_rigidbody->mass() : 1.0f;
    _rigidbody->AddForce(wc::NormalizedOrZero(there - here) * (_force * other->transform().localScale().x * mass));
  }
}

}  // namespace wildcat
