// The ground parts the arm touches now, in the order the contacts began. A part leaves the list
// when its contact ends or when it breaks (each contact is listed once, so a part touching two of
// the arm's colliders is listed twice and leaves once per contact).
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace wc {
struct Collision;
}

namespace wildcat {

class CollisionObserver;
class GroundBlockPart;

class ManipulatorBlockPartsCollisionsObserver : public wc::Component {
 public:
  void Initialize();
  // Lets go of every listed part (the arm is being raised).
  void Clear();
  // The parts in contact; a part destroyed without breaking (its interior unloaded) is dropped here.
  const std::vector<wc::Ref<GroundBlockPart>>& CollisionedBlockParts();

  void VisitFields(wc::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCollisionEntered(const wc::Collision& collision);
  void OnCollisionExited(const wc::Collision& collision);
  void Remove(GroundBlockPart* part);

  wc::Ref<CollisionObserver> _collisionObserver;
  std::vector<wc::Ref<GroundBlockPart>> _collisionedBlockParts;
  // One subscription to the part's Broken per entry, in the list's order.
  std::vector<wc::Subscription> _brokenSubscriptions;
  wc::Subscription _entered, _exited;
};

}  // namespace wildcat
