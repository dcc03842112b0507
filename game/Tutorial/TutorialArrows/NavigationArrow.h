// The arrow that sits on the hero car and turns toward the current goal, lying flat on the ground.
// Its view hides once the car is within `_disableArrowDistance` of the goal, so the arrow does not
// spin under the car when the goal is reached. With either end missing it keeps its last pose
// (a goal that was just picked up leaves the arrow where it pointed).
#pragma once

#include "engine/scene/Ref.h"

namespace wildcat {

class NavigationArrow : public wc::Component {
 public:
  void SetTarget(wc::Transform* startPoint, wc::Transform* target);
  // Clears the target only: the arrow stops following and stays as it is.
  void UnsetTarget() { _target.Reset(); }

  wc::Transform* StartPoint() const { return _startPoint.get(); }
  wc::Transform* Target() const { return _target.get(); }
  wc::Transform* View() const { return _viewTransform.get(); }
  // Shown: the object is active and its view is not hidden by the distance rule.
  bool IsViewShown() const;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_viewTransform", _viewTransform);
    v("_disableArrowDistance", _disableArrowDistance);
  }
  void Update() override;

 private:
  wc::Ref<wc::Transform> _viewTransform;
  float _disableArrowDistance = 0;
  wc::Ref<wc::Transform> _startPoint;
  wc::Ref<wc::Transform> _target;
};

}  // namespace wildcat
