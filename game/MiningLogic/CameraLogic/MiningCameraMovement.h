// The mining camera follows its target (the arm's head) with smoothing, once per frame after all
// movement: it covers clamp(_speed x frame time, 0, 1) of the way to target + _offset, then its x
// is kept within _xPositionConstraints of where it started (y and z follow freely).
#pragma once

#include "engine/scene/Ref.h"

namespace wildcat {

class MiningCameraMovement : public wc::Component {
 public:
  void SetTarget(wc::Transform* target) { _target = target; }
  wc::Vec3 StartPosition() const { return _startPosition; }

  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

 private:
  wc::Ref<wc::Transform> _target;
  wc::Vec3 _offset{0};
  float _speed = 1;
  wc::Vec2 _xPositionConstraints{0};
  wc::Vec3 _startPosition{0};
  bool _started = false;
};

}  // namespace wildcat
