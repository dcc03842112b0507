/*
 * Moves the worker towards one target at a time. SetTarget starts a walk, Update takes a step each
 * frame, and on arrival Came is raised once; after that Update does nothing until SetTarget is
 * called again.
 */
#include "game/WorkersLogic/WorkerMovementController.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace wildcat {

WC_REGISTER_COMPONENT(WorkerMovementController);

void WorkerMovementController::SetTarget(wc::Transform* targetTransform) {
  _isCame = false;
  if (_workerAnimatorController) _workerAnimatorController->SetSpeed(1);
  _currentTargetTransform = wc::Ref<wc::Transform>(targetTransform);
}

void WorkerMovementController::Update() {
  wc::Transform* self = _transform.get().get();
  wc::Transform* target = _currentTargetTransform.get().get();
  if (_isCame || !target || !self) return;
  wc::Vec3 position = self->position();
  wc::Vec3 offset = target->position() - position;
  // Height is dropped from the offset, so he keeps his own height and turns only about the
  // vertical.
  offset.y = 0;
  float d = glm::length(offset);
  if (d > _stoppingDistance) {
    wc::Vec3 direction = d > 0.00001f ? offset / d : wc::Vec3(0);
    // A step never carries it past the target, so a small stopping distance cannot make it pace.
    float step = std::min(_movementSpeed * wc::Time::DeltaTime(), d);
    self->SetPosition(position + direction * step);
    if (direction != wc::Vec3(0)) self->SetRotation(wc::LookRotation(direction));
    return;
  }
  // The stop and the flag come before the event, so a listener that calls SetTarget from Came has
  // its new walk left intact.
  if (_workerAnimatorController) _workerAnimatorController->SetSpeed(0);
  _isCame = true;
  Came.Invoke();
}

}  // namespace wildcat
