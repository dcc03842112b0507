// Flies its object along the raised curve to a landing point.
#pragma once

#include "engine/scene/Ref.h"

#include <functional>
#include <vector>

namespace wildcat {

class ItemMover : public wc::Component {
 public:
  // From where the object is now to `targetDropPosition`, then `callback` (may be empty).
  void MoveToTarget(wc::Vec3 targetDropPosition, std::function<void()> callback);
  // Through `pathPoints` in straight segments over the flight time, facing along the path; at the
  // end the object gets `startRotation` back and its trail goes out.
  void Move(std::function<void()> callback, std::vector<wc::Vec3> pathPoints, wc::Quat startRotation);

  float MovementTime() const { return _movementTime; }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_movementTime", _movementTime);
    v("_flyHeight", _flyHeight);
    v("_countOfTrajectoryPoints", _countOfTrajectoryPoints);
    v.Optional("_trailTransform", _trailTransform);
  }

 private:
  float _movementTime = 0;
  float _flyHeight = 0;
  int32_t _countOfTrajectoryPoints = 2;
  wc::Ref<wc::Transform> _trailTransform;
};

}  // namespace wildcat
