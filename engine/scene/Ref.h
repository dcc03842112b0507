// Ref<T>: the weak handle to a scene object, a transform, a component, or a component seen through
// an interface it implements. It reads null once its target is destroyed (from the Destroy call
// on). Refs are editor fields too: in data files they are written "#id" (an object of the same
// file; a component Ref picks that object's first component of the type).
#pragma once

#include "engine/scene/GameObject.h"

#include <type_traits>

namespace wc {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Set(target); }
  Ref(T& target) { Set(&target); }

  T* get() const { return _token && _token->object ? _ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void Reset() {
    _token.reset();
    _ptr = nullptr;
  }

  void Set(T* target) {
    _ptr = target;
    if (!target) {
      _token.reset();
      return;
    }
    if constexpr (std::is_same_v<T, Transform>) {
      _token = target->gameObject().Token();
    } else if constexpr (std::is_base_of_v<Object, T>) {
      _token = target->Token();
    } else {
      // An interface: its implementation must be an Object (a component).
      auto* obj = dynamic_cast<Object*>(target);
      _token = obj ? obj->Token() : nullptr;
      if (!obj) _ptr = nullptr;
    }
  }

  // The Object that the token belongs to (the scene object for GameObject and Transform refs).
  Object* TargetObject() const { return _token ? _token->object : nullptr; }

  // Accepts a scene object or a component; see ObjectRefOps::set.
  bool SetFromObject(Object* target) {
    if (!target) {
      Reset();
      return true;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      if (auto* g = dynamic_cast<GameObject*>(target)) return Set(g), true;
      if (auto* c = dynamic_cast<Component*>(target)) return Set(&c->gameObject()), true;
      return false;
    } else if constexpr (std::is_same_v<T, Transform>) {
      if (auto* g = dynamic_cast<GameObject*>(target)) return Set(&g->transform()), true;
      if (auto* c = dynamic_cast<Component*>(target)) return Set(&c->gameObject().transform()), true;
      return false;
    } else {
      if (auto* t = dynamic_cast<T*>(target)) return Set(t), true;
      if (auto* g = dynamic_cast<GameObject*>(target)) {
        for (auto& c : g->Components())
          if (auto* t = dynamic_cast<T*>(c.get())) return Set(t), true;
      }
      return false;
    }
  }

 private:
  AlivePtr _token;
  T* _ptr = nullptr;
};

template <class T>
bool IsAlive(const Ref<T>& r) {
  return bool(r);
}

namespace detail {
template <class T>
const char* RefExpectedName() {
  if constexpr (std::is_same_v<T, GameObject>) return "scene object";
  else if constexpr (std::is_same_v<T, Transform>) return "transform";
  else return "component of the wanted type";
}
}  // namespace detail

template <class T>
struct FieldTraits<Ref<T>> {
  static Object* Get(const void* r) { return static_cast<const Ref<T>*>(r)->TargetObject(); }
  static bool Set(void* r, Object* target) { return static_cast<Ref<T>*>(r)->SetFromObject(target); }
  static void Clear(void* r) { static_cast<Ref<T>*>(r)->Reset(); }
  static const char* Expected() { return detail::RefExpectedName<T>(); }
  static inline const ObjectRefOps ops{&Get, &Set, &Clear, &Expected};
  static FieldRef Make(Ref<T>& v) { return {FieldKind::ObjectRef, &v, &ops}; }
};

}  // namespace wc
