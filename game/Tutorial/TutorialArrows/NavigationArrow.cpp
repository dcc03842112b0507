/*
 * Moves the arrow to the start point every frame and turns it toward the target.
 */
#include "game/Tutorial/TutorialArrows/NavigationArrow.h"

#include "engine/scene/TypeRegistry.h"

#include <glm/geometric.hpp>

namespace wildcat {

WC_REGISTER_COMPONENT(NavigationArrow);

void NavigationArrow::SetTarget(wc::Transform* startPoint, wc::Transform* target) {
  _startPoint = startPoint;
  _target = target;
}

bool NavigationArrow::IsViewShown() const {
  return gameObject().activeInHierarchy() && _viewTransform && _viewTransform->gameObject().activeSelf();
}

void NavigationArrow::Update() {
  wc::Transform* start = _startPoint.get();
  wc::Transform* target = _target.get();
  if (!start || !target) return;
  wc::Vec3 from = start->position();
  wc::Vec3 d = target->position() - from;
  float length = glm::length(d);
  // Ends that nearly coincide give a zero direction instead of a division by zero.
  wc::Vec3 direction = length > 0.00001f ? d / length : wc::Vec3(0);
  transform().SetPositionAndRotation(from, wc::LookRotation(wc::Vec3(direction.x, 0, direction.z)));
  // Height counts in the distance: 3 along the ground and 4 up make 5, still shown with a limit of
  // 5.
  if (_viewTransform) _viewTransform->gameObject().SetActive(length >= _disableArrowDistance);
}

}  // namespace wildcat
