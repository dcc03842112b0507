// Scene objects: a name, an active flag, a transform, components and children. A scene object
// owns its components and its children; a scene owns its root objects. Game code never holds an
// owning pointer to either: it keeps Ref<T> handles.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace wc {

struct SceneData;

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return _name; }
  void SetName(std::string n) { _name = std::move(n); }
  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  int layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }

  // True for the objects of a loaded template: they never run and never appear in scenes.
  bool IsTemplate() const { return _isTemplate; }

  // Objects in memory now, kept as they are made and freed: those that can run, or (with
  // `prototypes`) the objects of loaded templates.
  static size_t CountLive(bool prototypes = false);

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
  const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
  // This object and its descendants in hierarchy order (depth first, children in order).
  void CollectHierarchy(std::vector<GameObject*>& out, bool includeInactive = true);
  // Calls fn(GameObject&) on the same objects in the same order until it returns false; false
  // then. Nothing is allocated, so searches cost only what they visit. `fn` must not change the
  // hierarchy.
  template <class Fn>
  bool VisitHierarchy(Fn&& fn, bool includeInactive = true);

  // Slash-separated path of names from the root ("Hero/Body/Wheel"); used in messages.
  std::string Path() const;

 private:
  friend class Transform;
  friend class Engine;
  friend class Resources;
  friend class SceneFileBuilder;
  friend class Component;
  Component& Attach(std::unique_ptr<Component> c);
  // Takes a component into the list without telling the engine (loaders and clones do that later).
  Component& Adopt(std::unique_ptr<Component> c);
  // Makes a new object a template's prototype (before its components are added).
  void MarkTemplate(bool prototype);

  std::string _name;
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  std::vector<std::unique_ptr<GameObject>> _children;
  SceneData* _scene = nullptr;  // set on roots; children take their root's scene
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _isTemplate = false;
  bool _destroyQueued = false;
  bool _detaching = false;  // being freed by the engine's destroy pass
  int _layer = 0;
};

// --- template definitions ------------------------------------------------------------------

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  static_cast<Component&>(*c)._frameCallbacks = FrameCallbacksOf<T>();
  return static_cast<T&>(Attach(std::move(c)));
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : _components)
    if (!c->IsDestroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : _components)
    if (!c->IsDestroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy && !_isTemplate) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& ch : _children) {
    if (!includeInactive && !ch->_activeSelf) continue;
    if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class Fn>
bool GameObject::VisitHierarchy(Fn&& fn, bool includeInactive) {
  bool active = _isTemplate ? _activeSelf : _activeInHierarchy;
  if (!includeInactive && !active) return true;
  if (!fn(*this)) return false;
  for (auto& c : _children)
    if (!c->VisitHierarchy(fn, includeInactive)) return false;
  return true;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  const_cast<GameObject*>(this)->VisitHierarchy(
      [&](GameObject& g) {
        for (auto& c : g._components)
          if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return true;
      },
      includeInactive);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &_transform; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return _owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return _owner->GetComponentInParent<T>();
}

}  // namespace wc
