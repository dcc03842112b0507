/*
 * Gets a raised curve from the object's current position to the target and plays it as one tween
 * at constant pace. MoveToTarget ends in Move, so both share the same landing steps.
 */
#include "game/ItemsLogic/ItemMover.h"

#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Extensions/CalculatingExtensions.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ItemMover);

void ItemMover::MoveToTarget(wc::Vec3 targetDropPosition, std::function<void()> callback) {
  auto path = CalculatingExtensions::CalculatePath(transform().position(), targetDropPosition, _flyHeight,
                                                   _countOfTrajectoryPoints);
  // The rotation is read before the flight, because the tween turns the object along the path.
  Move(std::move(callback), std::move(path), transform().rotation());
}

void ItemMover::Move(std::function<void()> callback, std::vector<wc::Vec3> pathPoints, wc::Quat startRotation) {
  wc::Tweens::PathOptions options;
  options.lookAhead = 0.01f;
  wc::Ref<ItemMover> self(this);
  wc::Tweens::Path(transform(), std::move(pathPoints), _movementTime, options)
      .SetEase(wc::Ease::Linear)
      .OnComplete([self, startRotation, callback = std::move(callback)] {
        // If the mover is gone by the end, the callback is not called either.
        if (!self) return;
        self->transform().SetRotation(startRotation);
        if (self->_trailTransform) self->_trailTransform->gameObject().SetActive(false);
        if (callback) callback();
      });
}

}  // namespace wildcat
