/*
 * Keeps two vectors in step: the parts in contact and, at the same index, the subscription to each
 * part's Broken. Contact events add and remove entries while the component is enabled, a break
 * removes an entry through its subscription, and reading the list drops entries whose part is
 * gone. A change must hit both vectors at the same index, or a later removal would cancel another
 * part's subscription.
 */
#include "game/MiningLogic/ManipulatorLogic/ManipulatorBlockPartsCollisionsObserver.h"

#include "engine/physics/Physics.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ItemsLogic/CollisionObserver.h"
#include "game/MiningLogic/Ground/GroundBlockPart.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ManipulatorBlockPartsCollisionsObserver);

void ManipulatorBlockPartsCollisionsObserver::VisitFields(wc::FieldVisitor& v) {
  v("_collisionObserver", _collisionObserver);
}

void ManipulatorBlockPartsCollisionsObserver::Initialize() {
  _collisionedBlockParts.clear();
  _brokenSubscriptions.clear();
}

void ManipulatorBlockPartsCollisionsObserver::OnEnable() {
  if (!_collisionObserver) return;
  _entered = _collisionObserver->CollisionEntered.Subscribe([this](const wc::Collision& c) { OnCollisionEntered(c); });
  _exited = _collisionObserver->CollisionExited.Subscribe([this](const wc::Collision& c) { OnCollisionExited(c); });
}

void ManipulatorBlockPartsCollisionsObserver::OnDisable() {
  _entered.Reset();
  _exited.Reset();
}

void ManipulatorBlockPartsCollisionsObserver::Clear() {
  _brokenSubscriptions.clear();
  _collisionedBlockParts.clear();
}

const std::vector<wc::Ref<GroundBlockPart>>& ManipulatorBlockPartsCollisionsObserver::CollisionedBlockParts() {
  // Walks from the back so that an erase does not shift the indexes still to visit.
  for (size_t i = _collisionedBlockParts.size(); i-- > 0;) {
    if (_collisionedBlockParts[i]) continue;
    _collisionedBlockParts.erase(_collisionedBlockParts.begin() + std::ptrdiff_t(i));
    _brokenSubscriptions.erase(_brokenSubscriptions.begin() + std::ptrdiff_t(i));
  }
  return _collisionedBlockParts;
}

void ManipulatorBlockPartsCollisionsObserver::OnCollisionEntered(const wc::Collision& collision) {
  auto* part = collision.gameObject ? collision.gameObject->GetComponent<GroundBlockPart>() : nullptr;
  if (!part) return;
  _collisionedBlockParts.emplace_back(part);
  _brokenSubscriptions.push_back(part->Broken.Subscribe([this](GroundBlockPart* broken) { Remove(broken); }));
}

void ManipulatorBlockPartsCollisionsObserver::OnCollisionExited(const wc::Collision& collision) {
  auto* part = collision.gameObject ? collision.gameObject->GetComponent<GroundBlockPart>() : nullptr;
  if (part) Remove(part);
}

// Takes out the first match only, since each contact has its own entry: with A, B, A listed, the
// end of one contact of A leaves B, A. A part no longer listed, such as one let go by Clear before
// its contact ended, changes nothing.
void ManipulatorBlockPartsCollisionsObserver::Remove(GroundBlockPart* part) {
  for (size_t i = 0; i < _collisionedBlockParts.size(); ++i) {
    if (_collisionedBlockParts[i].get() != part) continue;
    _collisionedBlockParts.erase(_collisionedBlockParts.begin() + std::ptrdiff_t(i));
    _brokenSubscriptions.erase(_brokenSubscriptions.begin() + std::ptrdiff_t(i));
    return;
  }
}

}  // namespace wildcat
