/*
 * Keeps the books on scene objects and their components: who owns what, which of them are
 * prototypes, and when the engine hears of a change. Components join through Adopt, which sets the
 * owner and moves the count; Attach does the same and then reports the newcomer to the engine.
 * Active and enabled flags are stored first and reported after, and only for objects that are not
 * prototypes. Those reports go through GetOrNull, so without an engine the flag still changes and
 * nobody is told.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"

namespace wc {

namespace {
// What is in memory, counted where it is made and freed. A component counts as a prototype from
// the moment it joins a template's object (Adopt) until it is freed.
size_t g_objects = 0, g_prototypeObjects = 0;
size_t g_components = 0, g_prototypeComponents = 0;
}  // namespace

size_t GameObject::CountLive(bool prototypes) { return prototypes ? g_prototypeObjects : g_objects; }
size_t Component::CountLive(bool prototypes) { return prototypes ? g_prototypeComponents : g_components; }

GameObject::GameObject(std::string name) : _name(std::move(name)), _transform(*this) { ++g_objects; }

GameObject::~GameObject() {
  // Children first, then our components; nothing calls back into us while that happens.
  _children.clear();
  // Each ~Component reads _isTemplate through its owner to pick a counter, so components are freed
  // while this object is still whole.
  _components.clear();
  --(_isTemplate ? g_prototypeObjects : g_objects);
}

void GameObject::MarkTemplate(bool prototype) {
  if (_isTemplate == prototype) return;
  _isTemplate = prototype;
  size_t& objectsFrom = prototype ? g_objects : g_prototypeObjects;
  size_t& objectsTo = prototype ? g_prototypeObjects : g_objects;
  size_t& componentsFrom = prototype ? g_components : g_prototypeComponents;
  size_t& componentsTo = prototype ? g_prototypeComponents : g_components;
  --objectsFrom, ++objectsTo;
  // Components already in the list change sides with their object; otherwise ~Component would
  // later take them off a counter they were never added to.
  componentsFrom -= _components.size(), componentsTo += _components.size();
}

Component& GameObject::Adopt(std::unique_ptr<Component> c) {
  c->_owner = this;
  if (_isTemplate) --g_components, ++g_prototypeComponents;
  _components.push_back(std::move(c));
  return *_components.back();
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  if (_isTemplate) return;
  if (auto* e = Engine::GetOrNull()) e->OnActiveChanged(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = Adopt(std::move(c));
  if (!_isTemplate)
    if (auto* e = Engine::GetOrNull()) e->OnComponentAdded(ref);
  return ref;
}

void GameObject::CollectHierarchy(std::vector<GameObject*>& out, bool includeInactive) {
  // Prototypes never run, so their own flag decides. An inactive object drops its whole subtree
  // from the walk.
  bool active = _isTemplate ? _activeSelf : _activeInHierarchy;
  if (!includeInactive && !active) return;
  out.push_back(this);
  for (auto& c : _children) c->CollectHierarchy(out, includeInactive);
}

std::string GameObject::Path() const {
  std::string p = _name;
  // Names are put in front while climbing: starting at Wheel, "Wheel" becomes "Body/Wheel", then
  // "Hero/Body/Wheel".
  for (const Transform* t = _transform.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

Component::Counted::Counted() { ++g_components; }

Component::~Component() {
  GameObject* owner = _owner;
  // A component without an owner comes off the ordinary counter, the one Counted put it on.
  --(owner && owner->_isTemplate ? g_prototypeComponents : g_components);
}

Transform& Component::transform() const { return _owner->transform(); }

void Component::SetEnabled(bool on) {
  if (_enabled == on) return;
  _enabled = on;
  if (_owner && !_owner->IsTemplate())
    if (auto* e = Engine::GetOrNull()) e->OnEnabledChanged(*this);
}

RoutineHandle Component::RunRoutine(Routine r) {
  // Like the engine it imitates, a routine cannot start on a component that is not running.
  if (!_enableCalled || IsDestroyed()) return {};
  return Engine::Get().routines().Start(this, Token(), std::move(r));
}
void Component::CancelRoutine(RoutineHandle h) {
  if (auto* e = Engine::GetOrNull()) e->routines().Stop(h);
}
void Component::CancelAllRoutines() {
  if (auto* e = Engine::GetOrNull()) e->routines().StopAll(this);
}

const std::string& Component::TypeName() const {
  static const std::string empty;
  auto* info = TypeRegistry::Get().FindComponent(typeid(*this));
  return info ? info->name : empty;
}

}  // namespace wc
