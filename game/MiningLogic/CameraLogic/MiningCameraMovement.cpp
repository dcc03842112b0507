/*
 * Eases the camera towards its target every frame, with x limited relative to where the object
 * stood at Start.
 */
#include "game/MiningLogic/CameraLogic/MiningCameraMovement.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(MiningCameraMovement);

void MiningCameraMovement::VisitFields(wc::FieldVisitor& v) {
  v("_target", _target);
  v("_offset", _offset);
  v.Optional("_speed", _speed);
  v("_xPositionConstraints", _xPositionConstraints);
}

void MiningCameraMovement::Start() {
  _startPosition = transform().position();
  _started = true;
}

void MiningCameraMovement::LateUpdate() {
  if (!_started || !_target) return;
  // At speed 2 a 0.1 s frame gives t = 0.2; the upper clamp keeps a long frame from overshooting.
  float t = std::clamp(_speed * wc::Time::DeltaTime(), 0.0f, 1.0f);
  wc::Vec3 current = transform().position();
  wc::Vec3 next = current + (_target->position() + _offset - current) * t;
  // The two limits may come in either order: a start x of 5 with (3, -3) allows 2 to 8.
  float lowest = _startPosition.x + std::min(_xPositionConstraints.x, _xPositionConstraints.y);
  float highest = _startPosition.x + std::max(_xPositionConstraints.x, _xPositionConstraints.y);
  next.x = std::clamp(next.x, lowest, highest);
  transform().SetPosition(next);
}

}  // namespace wildcat
