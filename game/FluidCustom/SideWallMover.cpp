/*
 * Builds one two-leg tween sequence at Start that restarts itself on completion, and keeps its
 * handle so that OnDestroy can end it.
 */
#include "game/FluidCustom/SideWallMover.h"

#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(SideWallMover);

void SideWallMover::VisitFields(wc::FieldVisitor& v) {
  v("_wallTransform", _wallTransform);
  v("_movementTime", _movementTime);
  v("_moveDistance", _moveDistance);
}

void SideWallMover::Start() {
  if (!_wallTransform) return;
  wc::Transform& wall = *_wallTransform;
  _startPosition = wall.position();
  const float x0 = _startPosition.get().x;
  wc::SequenceHandle s = wc::Tweens::Sequence();
  // Both ends are fixed from the starting x, so rounding never makes the wall drift: from 2 with a
  // distance of 0.5 it goes to 2.5 and back to 2.
  s.Append(wc::Tweens::MoveX(wall, x0 + _moveDistance, _movementTime).SetEase(wc::Ease::Linear))
      .Append(wc::Tweens::MoveX(wall, x0, _movementTime).SetEase(wc::Ease::Linear));
  s.OnComplete([s]() mutable { s.Restart(); });
  _sequence = s;
}

void SideWallMover::OnDestroy() { _sequence.get().Kill(); }

}  // namespace wildcat
