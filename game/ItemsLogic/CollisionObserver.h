// Relays the collisions of its object (the manipulator's drill listens to one).
#pragma once

#include "engine/core/Event.h"
#include "engine/physics/Physics.h"

namespace wildcat {

class CollisionObserver : public wc::Component {
 public:
  wc::Event<const wc::Collision&> CollisionEntered;
  wc::Event<const wc::Collision&> CollisionExited;
  void OnCollisionEnter(const wc::Collision& collision) override { CollisionEntered.Invoke(collision); }
  void OnCollisionExit(const wc::Collision& collision) override { CollisionExited.Invoke(collision); }
};

}  // namespace wildcat
