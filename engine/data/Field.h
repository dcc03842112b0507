// Editor fields, declared once per type.
//
// A component, asset or plain record lists its fields in one function:
//
//   void VisitFields(wc::FieldVisitor& v) {
//     v("_speed", _speed);                 // required in data files
//     v.Optional("_rotationSpeed", _rotationSpeed);  // may be omitted: keeps the code default
//   }
//
// That single declaration serves every use: loading templates and scenes, remapping references
// when a template is cloned, validating data with file and object path, and the JSON serialiser of
// plain records. A FieldRef is a type-erased reference to one field; FieldTraits<T> makes one for
// each supported type (scalars, vectors, named enums, records, std::vector/std::deque, std::map,
// and - declared by the scene module - references to objects, templates and assets).
//
// Index: FieldKind/FieldRef - per-kind operation tables - FieldVisitor - FieldTraits.
#pragma once

#include "engine/core/Math.h"
#include "engine/data/Enum.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wc {

class Object;
class FieldVisitor;

enum class FieldKind {
  Bool, Int, Float, Double, String, Vector2, Vector3, Vector4, Rotation, Colour, IntVector2, IntVector3,
  Enum,         // int32 storage, names from an EnumNameList
  Record,       // nested fields
  List,         // std::vector / std::deque
  Map,          // std::map
  ObjectRef,    // weak reference to an object or component of the same file
  TemplateRef,  // a template by resource path
  AssetRef,     // a configuration asset by resource path
};

struct FieldRef {
  FieldKind kind;
  void* ptr;
  const void* ops = nullptr;
};

struct EnumOps {
  const EnumNameList& (*names)();
};
struct RecordOps {
  void (*visit)(void* record, FieldVisitor& v);
};
struct ListOps {
  size_t (*size)(void* list);
  void (*resize)(void* list, size_t n);
  FieldRef (*element)(void* list, size_t i);
};
struct MapOps {
  using EntryFn = void (*)(void* ctx, FieldRef key, FieldRef value);
  size_t (*size)(void* map);
  void (*clear)(void* map);
  void (*forEach)(void* map, EntryFn fn, void* ctx);
  // Creates a default key and value, lets `fill` read into them, then inserts (replacing).
  void (*insert)(void* map, EntryFn fill, void* ctx);
  FieldKind keyKind;
};
struct ObjectRefOps {
  // The object or component referred to, or null.
  Object* (*get)(const void* ref);
  // Points the reference at `target` (a scene object or a component). A scene object given to a
  // component reference resolves to its first component of the wanted type. Returns false when the
  // target cannot serve this reference.
  bool (*set)(void* ref, Object* target);
  void (*clear)(void* ref);
  const char* (*expected)();
};
struct PathRefOps {
  std::string& (*path)(void* ref);
  // Loads what the path names; false (with a reported error) when it cannot.
  bool (*resolve)(void* ref);
  const char* (*expected)();
};

// What a data file may put in a field beyond its type, declared with the field:
//   v("Prices", Prices, {.min = 0, .nonEmpty = true});
//   v.Optional("_upgradeType", _upgradeType);   // named enumerations are always held to their members
// The loader of data files refuses anything else when it reads the file, naming the file, the object
// and the field. Stored records (the progress) are not held to rules: their owner repairs them.
struct FieldRule {
  double min = -1e308;  // numbers, and every number inside a vector or a list
  double max = 1e308;
  bool nonEmpty = false;  // strings, lists and maps hold something; references are not null
  bool Any() const { return min > -1e308 || max < 1e308 || nonEmpty; }
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(std::string_view name, FieldRef ref, bool optional) = 0;
  // Visitors that check values (the data-file loader) take the rule too; others ignore it.
  virtual void VisitWithRule(std::string_view name, FieldRef ref, bool optional, const FieldRule& /*rule*/) {
    Visit(name, ref, optional);
  }
  // A condition across fields, written after the fields it reads: a checking visitor reports
  // `message` when it is false (values read so far are in place when it is evaluated).
  virtual void Require(bool /*ok*/, std::string_view /*message*/) {}

  template <class T>
  void operator()(std::string_view name, T& value);
  template <class T>
  void operator()(std::string_view name, T& value, const FieldRule& rule);
  template <class T>
  void Optional(std::string_view name, T& value);
  template <class T>
  void Optional(std::string_view name, T& value, const FieldRule& rule);
};

template <class T>
struct FieldTraits;  // no definition: an unsupported field type fails to compile here

template <class T>
FieldRef MakeFieldRef(T& v) {
  return FieldTraits<T>::Make(v);
}

template <class T>
void FieldVisitor::operator()(std::string_view name, T& value) {
  Visit(name, MakeFieldRef(value), false);
}
template <class T>
void FieldVisitor::operator()(std::string_view name, T& value, const FieldRule& rule) {
  VisitWithRule(name, MakeFieldRef(value), false, rule);
}
template <class T>
void FieldVisitor::Optional(std::string_view name, T& value) {
  Visit(name, MakeFieldRef(value), true);
}
template <class T>
void FieldVisitor::Optional(std::string_view name, T& value, const FieldRule& rule) {
  VisitWithRule(name, MakeFieldRef(value), true, rule);
}

#define WC_SCALAR_FIELD(Type, Kind)                                                       \
  template <>                                                                             \
  struct FieldTraits<Type> {                                                              \
    static FieldRef Make(Type& v) { return {FieldKind::Kind, &v, nullptr}; }             \
  };
WC_SCALAR_FIELD(bool, Bool)
WC_SCALAR_FIELD(int32_t, Int)
WC_SCALAR_FIELD(float, Float)
WC_SCALAR_FIELD(double, Double)
WC_SCALAR_FIELD(std::string, String)
WC_SCALAR_FIELD(Vec2, Vector2)
WC_SCALAR_FIELD(Vec3, Vector3)
WC_SCALAR_FIELD(Vec4, Vector4)
WC_SCALAR_FIELD(Quat, Rotation)
WC_SCALAR_FIELD(Color, Colour)
WC_SCALAR_FIELD(IVec2, IntVector2)
WC_SCALAR_FIELD(IVec3, IntVector3)
#undef WC_SCALAR_FIELD

template <NamedEnum E>
struct FieldTraits<E> {
  static_assert(sizeof(E) == sizeof(int32_t), "named enums are stored as int32");
  static const EnumNameList& Names() { return EnumNames<E>(); }
  static inline const EnumOps ops{&Names};
  static FieldRef Make(E& v) { return {FieldKind::Enum, &v, &ops}; }
};

template <class T>
concept Record = requires(T& t, FieldVisitor& v) { t.VisitFields(v); } && !std::is_base_of_v<Object, T>;

template <Record T>
struct FieldTraits<T> {
  static void Visit(void* r, FieldVisitor& v) { static_cast<T*>(r)->VisitFields(v); }
  static inline const RecordOps ops{&Visit};
  static FieldRef Make(T& v) { return {FieldKind::Record, &v, &ops}; }
};

namespace detail {
template <class C>
struct SeqFieldTraits {
  using T = typename C::value_type;
  static size_t Size(void* l) { return static_cast<C*>(l)->size(); }
  static void Resize(void* l, size_t n) { static_cast<C*>(l)->resize(n); }
  static FieldRef Element(void* l, size_t i) { return MakeFieldRef((*static_cast<C*>(l))[i]); }
  static inline const ListOps ops{&Size, &Resize, &Element};
  static FieldRef Make(C& v) { return {FieldKind::List, &v, &ops}; }
};
}  // namespace detail

template <class T>
struct FieldTraits<std::vector<T>> : detail::SeqFieldTraits<std::vector<T>> {};
template <class T>
struct FieldTraits<std::deque<T>> : detail::SeqFieldTraits<std::deque<T>> {};

template <class K, class V>
struct FieldTraits<std::map<K, V>> {
  using M = std::map<K, V>;
  static size_t Size(void* m) { return static_cast<M*>(m)->size(); }
  static void Clear(void* m) { static_cast<M*>(m)->clear(); }
  static void ForEach(void* m, MapOps::EntryFn fn, void* ctx) {
    for (auto& [k, v] : *static_cast<M*>(m)) {
      K key = k;  // keys are handed out as copies: a visitor must not change them in place
      fn(ctx, MakeFieldRef(key), MakeFieldRef(v));
    }
  }
  static void Insert(void* m, MapOps::EntryFn fill, void* ctx) {
    K key{};
    V value{};
    fill(ctx, MakeFieldRef(key), MakeFieldRef(value));
    (*static_cast<M*>(m))[key] = std::move(value);
  }
  static FieldKind KeyKind() {
    K k{};
    return MakeFieldRef(k).kind;
  }
  static inline const MapOps ops{&Size, &Clear, &ForEach, &Insert, KeyKind()};
  static FieldRef Make(M& v) { return {FieldKind::Map, &v, &ops}; }
};

// Visits every field of a record-like value (component, asset or record) with one callback.
template <class Fn>
class LambdaFieldVisitor : public FieldVisitor {
 public:
  explicit LambdaFieldVisitor(Fn fn) : _fn(std::move(fn)) {}
  void Visit(std::string_view name, FieldRef ref, bool optional) override { _fn(name, ref, optional); }

 private:
  Fn _fn;
};

// Walks a field tree depth-first and calls `fn` on every object reference it holds (inside
// records, lists and maps too). Used to remap references when templates are cloned.
void ForEachObjectRef(FieldRef root, void (*fn)(void* ctx, FieldRef ref), void* ctx);

}  // namespace wc
