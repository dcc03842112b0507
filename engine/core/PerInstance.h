// PerInstance<T>: a member that belongs to one instance and is not carried over by a copy. A copy
// (or a copy assignment) starts from a newly made value, T() or T{Init...}; a move keeps the value.
//
// Components are cloned by copy when a template is instantiated. A component that wraps its
// run-time state (playback position, a physics handle, a registration slot, the random stream)
// in PerInstance needs no hand-written copy constructor: the implicit one copies every editor
// field and starts every run-time member afresh, and a field added later cannot be forgotten.
//
//   PerInstance<bool> _playing;            // false in every copy
//   PerInstance<int, -1> _slot;            // -1 in every copy
//   PerInstance<std::vector<int>> _pressedBy;
//   struct Seed { uint64_t value = NextSeed(); };
//   PerInstance<Seed> _seed;               // a new seed for every instance, copies included
//
// It reads like the value: it converts to T&, assigns from anything T takes, and `->` reaches
// the members of T (or, for a pointer or a smart pointer, of what it points at).
#pragma once

#include <type_traits>
#include <utility>

namespace wc {

template <class T, auto... Init>
class PerInstance {
 public:
  PerInstance() = default;
  PerInstance(const PerInstance&) {}
  PerInstance& operator=(const PerInstance& o) {
    if (this != &o) _value = Fresh();
    return *this;
  }
  PerInstance(PerInstance&&) noexcept(std::is_nothrow_move_constructible_v<T>) = default;
  PerInstance& operator=(PerInstance&&) noexcept(std::is_nothrow_move_assignable_v<T>) = default;

  template <class U>
    requires(std::is_assignable_v<T&, U &&> && !std::is_same_v<std::remove_cvref_t<U>, PerInstance>)
  PerInstance& operator=(U&& v) {
    _value = std::forward<U>(v);
    return *this;
  }

  T& get() { return _value; }
  const T& get() const { return _value; }
  operator T&() { return _value; }
  operator const T&() const { return _value; }
  // For handles and smart pointers, whose own test for null is explicit.
  explicit operator bool() const
    requires(std::is_class_v<T> && std::is_constructible_v<bool, const T&>)
  {
    return bool(_value);
  }

  decltype(auto) operator->() { return Arrow(_value); }
  decltype(auto) operator->() const { return Arrow(_value); }

 private:
  template <class V>
  static decltype(auto) Arrow(V& v) {
    if constexpr (std::is_pointer_v<std::remove_cv_t<V>>) return v;
    else if constexpr (requires { v.operator->(); }) return (v);  // a smart pointer: drill through it
    else return &v;
  }
  static T Fresh() {
    if constexpr (sizeof...(Init) == 0) return T();  // value-initialised (members' own defaults)
    else return T{Init...};
  }
  T _value = Fresh();
};

}  // namespace wc
