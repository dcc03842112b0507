// Switches an item's collider: off from the start until its first flight has landed (a flight
// first moves in the frame after the item was made, after this component's Start), and off for
// good once a carrier sucks it.
#pragma once

#include "engine/physics/Physics.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class ItemPhysicsLogic : public wc::Component {
 public:
  void ActivatePhysics() {
    if (_collider) _collider->SetEnabled(true);
  }
  void DeactivatePhysics() {
    if (_collider) _collider->SetEnabled(false);
  }

  void VisitFields(wc::FieldVisitor& v) override { v("_collider", _collider); }
  void Start() override { DeactivatePhysics(); }

 private:
  wc::Ref<wc::Collider> _collider;
};

}  // namespace wildcat
