/*
 * Flies an oil drop to its landing point, then flattens it and turns its physics on; sucking it up
 * turns the physics off first.
 */
#include "game/ItemsLogic/Drop.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/ItemsLogic/ItemSuck.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Drop);

void Drop::Move(wc::Vec3 targetPoint) {
  if (!_itemMover) return;
  // The drop may be destroyed in flight, so the callback holds a Ref and checks it.
  wc::Ref<Drop> self(this);
  _itemMover->MoveToTarget(targetPoint, [self] {
    if (!self) return;
    self->PlayAnimationToPoolView();
    if (self->_itemPhysicsLogic) self->_itemPhysicsLogic->ActivatePhysics();
  });
}

void Drop::Suck(wc::Vec3 suckPointPosition, std::function<void()> callback) {
  if (_itemPhysicsLogic) _itemPhysicsLogic->DeactivatePhysics();
  SuckItem(*this, *this, _dropViewTransform.get(), suckPointPosition, std::move(callback));
}

void Drop::SetDropView() {
  if (_meshRenderer) _meshRenderer->SetBlendShapeWeight(0, 100);
}

void Drop::PlayAnimationToPoolView() {
  if (!_meshRenderer) return;
  // Weight 100 is the round drop and 0 the pool; the tween checks its own Ref on each step.
  wc::Ref<wc::MeshRenderer> renderer = _meshRenderer;
  wc::Tweens::Float(100, 0, 0.2f, [renderer](float w) {
    if (renderer) renderer->SetBlendShapeWeight(0, w);
  })
      .SetUpdate(true)
      .SetTarget(_meshRenderer.get(), _meshRenderer->Token());
}

}  // namespace wildcat
