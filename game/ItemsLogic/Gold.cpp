/*
 * Moves and sucks up the two gold goods. Gold switches its physics on at landing and off before
 * suction, while ProcessedGold only has a collider to disable.
 */
#include "game/ItemsLogic/Gold.h"

#include "engine/scene/TypeRegistry.h"
#include "game/ItemsLogic/ItemSuck.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Gold);
WC_REGISTER_COMPONENT(ProcessedGold);

void Gold::Move(wc::Vec3 targetPoint) {
  if (!_itemMover) return;
  // Guards against the gold being destroyed before it lands.
  wc::Ref<Gold> self(this);
  _itemMover->MoveToTarget(targetPoint, [self] {
    if (self && self->_itemPhysicsLogic) self->_itemPhysicsLogic->ActivatePhysics();
  });
}

void Gold::Suck(wc::Vec3 suckPointPosition, std::function<void()> callback) {
  if (_itemPhysicsLogic) _itemPhysicsLogic->DeactivatePhysics();
  SuckItem(*this, *this, _viewTransform.get(), suckPointPosition, std::move(callback));
}

void ProcessedGold::Move(wc::Vec3 targetPoint) {
  // Nothing has to happen on landing, hence no callback.
  if (_itemMover) _itemMover->MoveToTarget(targetPoint, nullptr);
}

void ProcessedGold::Suck(wc::Vec3 suckPointPosition, std::function<void()> callback) {
  // Disabled first, so it collides with nothing while being sucked up.
  if (_collider) _collider->SetEnabled(false);
  SuckItem(*this, *this, _viewTransform.get(), suckPointPosition, std::move(callback));
}

}  // namespace wildcat
