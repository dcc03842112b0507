// One breakable piece of a mine's ground. The drill wears its health down; when nothing is left it
// breaks loose: it loses its collider, turns into a falling, tumbling body, shrinks away after two
// seconds and is destroyed. Everything it needs is prepared on the interior template.
//
// Data fields: "_currentId" (its identity within its interior; saves refer to it), "_breakForce"
// (strength of the push a breaking part gets), "_rigidbody" and "_collider" (its own, cached while
// preparing), "_blockHealth" (optional, 2), "_isDisabledOnStart" (optional, false: true for parts
// that were switched off when the template was prepared; the interior drops them when it loads).
#pragma once

#include "engine/core/Event.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class GroundBlockPart : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override {
    v("_currentId", _currentId);
    v.Optional("_isDisabledOnStart", _isDisabledOnStart);
    v("_breakForce", _breakForce);
    v("_rigidbody", _rigidbody);
    v("_collider", _collider);
    v.Optional("_blockHealth", _blockHealth);
  }

  int Id() const { return _currentId; }
  bool IsDisableOnStart() const { return _isDisabledOnStart; }
  float Health() const { return _blockHealth; }
  float BreakForce() const { return _breakForce; }
  // True from the moment it starts breaking.
  bool IsBroken() const { return _isBroken; }

  // Breaks the part when its health reaches 0 or less. A part that has started breaking takes no
  // more damage: two drill colliders touching it in one tick must not break it twice.
  void TakeDamage(float damageValue);

  // Raised when breaking starts (before anything else of it changes) and when the break has been
  // set going (collider off, falling, shrink scheduled).
  wc::Event<GroundBlockPart*> StartBroke;
  wc::Event<GroundBlockPart*> Broken;

  // --- Template preparation (authoring tools only) ---
  // Caches its own collider.
  void SetCollider();
  // Sets the push of its break and caches its own rigid body.
  void Initialize(float breakForce);
  // Remembers whether its object is switched off now.
  void InitializeDisableState();
  void SetId(int id) { _currentId = id; }
  void SetHealth(float health) { _blockHealth = health; }

  // How long a broken part lies before it shrinks, and how long the shrink takes.
  static constexpr float kVanishDelay = 2.0f;
  static constexpr float kVanishTime = 0.3f;

 private:
  void Break();

  int32_t _currentId = 0;
  bool _isDisabledOnStart = false;
  float _breakForce = 0;
  wc::Ref<wc::Rigidbody> _rigidbody;
  wc::Ref<wc::Collider> _collider;
  float _blockHealth = 2;
  bool _isBroken = false;
};

}  // namespace wildcat
