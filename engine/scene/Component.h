// Components: behaviour and data attached to scene objects.
//
// Lifecycle (the engine calls these; see docs/ARCHITECTURE.md for the exact order):
//   Awake      once, when the object is first active in hierarchy (inside Instantiate or SetActive)
//   OnEnable   each time the component becomes enabled and its object active
//   Start      once, before the component's first Update (never in the frame it was created)
//   FixedUpdate / Update / LateUpdate   per physics step / per frame / per frame after Update
//   OnDisable  each time it stops being enabled-and-active; its routines are stopped
//   OnDestroy  once, at the end of the frame in which it (or its object) was destroyed
// plus trigger and collision callbacks from the physics module.
//
// A component declares its editor fields in VisitFields; the type registry (TypeRegistry.h) gives
// it a name in data files and clones it by copy.
#pragma once

#include "engine/data/Field.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

#include <string>

namespace wc {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o), _enabled(o._enabled) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& gameObject() const { return *_owner; }
  Transform& transform() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool on);
  // Enabled, awake and on an object that is active in hierarchy.
  bool IsActiveAndEnabled() const { return _enableCalled; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Routines owned by this component; stopped when it is disabled or destroyed.
  RoutineHandle RunRoutine(Routine r);
  void CancelRoutine(RoutineHandle h);
  void CancelAllRoutines();

  // The registered type name ("Hero"); empty for an unregistered type.
  const std::string& TypeName() const;

  // Editor fields. Derived classes call their base first.
  virtual void VisitFields(FieldVisitor&) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class Resources;
  friend class SceneFileBuilder;
  GameObject* _owner = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _enableCalled = false;
  bool _started = false;
  bool _startPending = false;
  bool _destroyQueued = false;
  int _updateIndex = -1;
};

// A component's editor fields as one record-like field (for loaders and validators).
FieldRef ComponentFields(Component& c);

}  // namespace wc
