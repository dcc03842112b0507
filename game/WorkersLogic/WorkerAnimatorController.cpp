/*
 * Passes the walking speed to the animator under a hashed name and keeps a copy for Speed(), even
 * with no animator.
 */
#include "game/WorkersLogic/WorkerAnimatorController.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(WorkerAnimatorController);

const int WorkerAnimatorController::SPEED_KEY = wc::Animator::StringToHash("Speed");

void WorkerAnimatorController::SetSpeed(float speed) {
  _speed = speed;
  if (_animator) _animator->SetFloat(SPEED_KEY, speed);
}

}  // namespace wildcat
