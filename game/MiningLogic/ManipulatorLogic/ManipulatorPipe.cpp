/*
 * Fits one pipe between two moving points every frame, and leaves it alone while any of its three
 * transforms is missing.
 */
#include "game/MiningLogic/ManipulatorLogic/ManipulatorPipe.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ManipulatorPipe);

void ManipulatorPipe::VisitFields(wc::FieldVisitor& v) {
  v("_pipeHolder", _pipeHolder);
  v("_startPoint", _startPoint);
  v("_endPoint", _endPoint);
  v("_sizeOffset", _sizeOffset);
}

void ManipulatorPipe::LateUpdate() {
  if (!_pipeHolder || !_startPoint || !_endPoint) return;
  wc::Transform& pipe = *_pipeHolder;
  wc::Vec3 start = _startPoint->position();
  wc::Vec3 end = _endPoint->position();
  wc::Vec3 own = pipe.position();
  // Aiming at the pipe's own z keeps it from tilting in depth when the end point lies nearer or
  // farther.
  pipe.LookAt({end.x, end.y, own.z});
  wc::Vec3 scale = pipe.localScale();
  pipe.SetLocalScale({scale.x, scale.y, wc::Distance(end, start) - _sizeOffset});
  pipe.SetPosition((start + end) * 0.5f);
}

}  // namespace wildcat
