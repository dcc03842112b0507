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

#include "engine/core/PerInstance.h"
#include "engine/data/Field.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace wc {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Which per-frame callbacks a component type overrides. Only those are called: a mine interior's
// thousands of data-only parts cost nothing per frame.
enum FrameCallback : uint8_t { kUpdateCallback = 1, kLateUpdateCallback = 2, kFixedUpdateCallback = 4, kAllFrameCallbacks = 7 };

class Component : public Object {
 public:
  Component() = default;
  // A copy (a template's instance) takes the settings; the engine's bookkeeping starts afresh.
  Component(const Component&) = default;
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

  // Components in memory now, kept as they are made and freed: those of objects that can run, or
  // (with `prototypes`) those of loaded templates.
  static size_t CountLive(bool prototypes = false);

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
  // Counts one more component for every one made, copies included; the destructor counts it out.
  struct Counted {
    Counted();
    Counted(const Counted&) : Counted() {}
    Counted& operator=(const Counted&) = delete;
  };
  [[no_unique_address]] Counted _counted;
  PerInstance<GameObject*> _owner;  // set by whatever attaches the component (a clone by CloneTree)
  bool _enabled = true;
  uint8_t _frameCallbacks = kAllFrameCallbacks;  // set from the type where it is known
  PerInstance<bool> _awoken;
  PerInstance<bool> _enableCalled;
  PerInstance<bool> _started;
  PerInstance<bool> _destroyQueued;
  PerInstance<int, -1> _startSlot;    // index in the engine's start queue while a Start is pending
  PerInstance<int, -1> _updateIndex;  // index in the engine's update list while enabled
};

// The frame callbacks a type overrides, worked out at compile time: &T::Update names the
// class that declares the Update that T uses.
template <class T>
constexpr uint8_t FrameCallbacksOf() {
  uint8_t m = 0;
  if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kUpdateCallback;
  if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kLateUpdateCallback;
  if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kFixedUpdateCallback;
  return m;
}

// A component's editor fields as one record-like field (for loaders and validators).
FieldRef ComponentFields(Component& c);

}  // namespace wc
