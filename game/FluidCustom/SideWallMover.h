// Slides a wall of a deposit's pocket back and forth for ever, so the oil sloshes: _moveDistance
// along x over _movementTime, back over the same time, linear, restarted when it completes.
//
// Data fields: "_wallTransform", "_movementTime" (seconds a leg), "_moveDistance" (metres).
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace wildcat {

class SideWallMover : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;

 private:
  wc::Ref<wc::Transform> _wallTransform;
  float _movementTime = 0;
  float _moveDistance = 0;
  wc::PerInstance<wc::Vec3> _startPosition;
  wc::PerInstance<wc::SequenceHandle> _sequence;
};

}  // namespace wildcat
