/*
 * Turns a live object tree into template text in two passes. The first walks the components of the
 * tree, finds the objects their reference fields point to and gives each one an id. The second
 * writes one object per step and recurses into its children, turning component fields into JSON
 * through a shared value writer. Both passes share the id map, which has to be complete before
 * writing starts because a reference can point forwards or backwards in the tree.
 */
#include "tools/interiors/TemplateWriter.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/TypeRegistry.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace wildcat::interiors {

namespace {

using Ids = std::unordered_map<const wc::GameObject*, std::string>;

// A reference field may hold a game object or one of its components. Both come down to the owning
// object, so a reference to a component is written with its owner's id. Null and other object
// types give null.
const wc::GameObject* OwnerOf(wc::Object* o) {
  if (auto* g = dynamic_cast<wc::GameObject*>(o)) return g;
  if (auto* c = dynamic_cast<wc::Component*>(o)) return &c->gameObject();
  return nullptr;
}

// Gives an empty string when a channel is not a whole number of 255ths, so the caller can fall
// back to floats without losing precision. For example 0.5 rounds to 128, and 128/255 is about
// 0.502, so no hex form is used.
std::string Hex(const wc::Color& c) {
  auto byte = [](float v) { return int(std::lround(v * 255.0f)); };
  for (float v : {c.r, c.g, c.b, c.a})
    if (std::fabs(float(byte(v)) / 255.0f - v) > 1e-6f) return {};
  char buf[16];
  // Full alpha is left out: opaque red becomes #ff0000, and a fourth pair appears for other
  // alphas.
  if (byte(c.a) == 255)
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  else
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

// Reads n floats in a row from f, so callers pass the address of a first member whose siblings
// follow it in memory. Magnitudes below 1e-7, including negative zero, become plain 0, which keeps
// rounding noise out of the text.
std::string Floats(const float* f, int n) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) out += (i ? ", " : "") + wc::FormatFloat(std::fabs(f[i]) < 1e-7f ? 0.0f : f[i]);
  return out + "]";
}

class ValueWriter {
 public:
  explicit ValueWriter(const Ids& ids) : _ids(ids) {}

  // The kind decides what ptr is cast to and which operations table ops is, so each case must
  // match its field's real type. Records, lists and maps call back into this method for their
  // parts, so they can nest.
  std::string Value(wc::FieldRef ref) {
    using K = wc::FieldKind;
    switch (ref.kind) {
      case K::Bool: return *static_cast<bool*>(ref.ptr) ? "true" : "false";
      case K::Int: return std::to_string(*static_cast<int32_t*>(ref.ptr));
      case K::Float: return wc::FormatFloat(*static_cast<float*>(ref.ptr));
      case K::Double: return wc::FormatDouble(*static_cast<double*>(ref.ptr));
      case K::String: return Quote(*static_cast<std::string*>(ref.ptr));
      case K::Vector2: return Floats(&static_cast<wc::Vec2*>(ref.ptr)->x, 2);
      case K::Vector3: return Floats(&static_cast<wc::Vec3*>(ref.ptr)->x, 3);
      case K::Vector4: return Floats(&static_cast<wc::Vec4*>(ref.ptr)->x, 4);
      case K::Colour: {
        auto& c = *static_cast<wc::Color*>(ref.ptr);
        std::string hex = Hex(c);
        return hex.empty() ? Floats(&c.r, 4) : Quote(hex);
      }
      case K::Rotation: {
        wc::Vec3 e = wc::EulerAngles(*static_cast<wc::Quat*>(ref.ptr));
        return Floats(&e.x, 3);
      }
      case K::IntVector2: {
        auto* v = static_cast<wc::IVec2*>(ref.ptr);
        return "[" + std::to_string(v->x) + ", " + std::to_string(v->y) + "]";
      }
      case K::IntVector3: {
        auto* v = static_cast<wc::IVec3*>(ref.ptr);
        return "[" + std::to_string(v->x) + ", " + std::to_string(v->y) + ", " + std::to_string(v->z) + "]";
      }
      case K::Enum: {
        auto* ops = static_cast<const wc::EnumOps*>(ref.ops);
        int v = *static_cast<int32_t*>(ref.ptr);
        const auto& names = ops->names().Names();
        // A value outside the name table is written as a number: with three names, 2 gives the
        // last name and 5 gives 5.
        return v >= 0 && v < int(names.size()) ? Quote(names[size_t(v)]) : std::to_string(v);
      }
      case K::Record: {
        std::string out = "{";
        bool first = true;
        auto visit = [&](std::string_view name, wc::FieldRef f, bool) {
          out += (first ? "" : ", ") + Quote(std::string(name)) + ": " + Value(f);
          first = false;
        };
        wc::LambdaFieldVisitor v(visit);
        static_cast<const wc::RecordOps*>(ref.ops)->visit(ref.ptr, v);
        return out + "}";
      }
      case K::List: {
        auto* ops = static_cast<const wc::ListOps*>(ref.ops);
        std::string out = "[";
        for (size_t i = 0, n = ops->size(ref.ptr); i < n; ++i) out += (i ? ", " : "") + Value(ops->element(ref.ptr, i));
        return out + "]";
      }
      case K::Map: {
        auto* ops = static_cast<const wc::MapOps*>(ref.ops);
        // JSON member names must be strings, so maps with other key kinds become an array of
        // pairs: key 3 with value true gives [{"Key": 3, "Value": true}].
        bool named = ops->keyKind == K::Enum || ops->keyKind == K::String;
        struct Ctx {
          ValueWriter* self;
          std::string out;
          bool first, named;
        } ctx{this, "", true, named};
        // The callback is a lambda without captures, so the writer, the text so far and the
        // separator state travel through the context pointer.
        ops->forEach(
            ref.ptr,
            [](void* c, wc::FieldRef k, wc::FieldRef v) {
              auto& x = *static_cast<Ctx*>(c);
              x.out += x.first ? "" : ", ";
              x.first = false;
              if (x.named)
                x.out += x.self->Value(k) + ": " + x.self->Value(v);
              else
                x.out += "{\"Key\": " + x.self->Value(k) + ", \"Value\": " + x.self->Value(v) + "}";
            },
            &ctx);
        return named ? "{" + ctx.out + "}" : "[" + ctx.out + "]";
      }
      case K::ObjectRef: {
        auto* ops = static_cast<const wc::ObjectRefOps*>(ref.ops);
        const wc::GameObject* target = OwnerOf(ops->get(ref.ptr));
        if (!target) return "null";
        auto it = _ids.find(target);
        // An object without a collected id is written as null, just like an empty reference.
        return it == _ids.end() ? "null" : Quote("#" + it->second);
      }
      case K::TemplateRef:
      case K::AssetRef: return Quote(static_cast<const wc::PathRefOps*>(ref.ops)->path(ref.ptr));
    }
    return "null";
  }

  static std::string Quote(const std::string& s) {
    std::string out;
    wc::AppendJsonString(out, s);
    return out;
  }

 private:
  // Held by reference, so the map must outlive the writer.
  const Ids& _ids;
};

// The written fields of a component: its declared fields minus optional ones at their default.
std::string ComponentText(wc::Component& c, ValueWriter& w) {
  std::string out = "{\"type\": " + ValueWriter::Quote(c.TypeName());
  const wc::ComponentTypeInfo* info = wc::TypeRegistry::Get().FindComponent(c.TypeName());
  // A newly created component supplies the defaults. For an unregistered type there are none, and
  // its optional fields are all written.
  std::unique_ptr<wc::Component> fresh = info ? info->create() : nullptr;
  std::map<std::string, std::string, std::less<>> defaults;
  if (fresh) {
    auto collect = [&](std::string_view name, wc::FieldRef f, bool) { defaults[std::string(name)] = w.Value(f); };
    wc::LambdaFieldVisitor v(collect);
    fresh->VisitFields(v);
  }
  auto write = [&](std::string_view name, wc::FieldRef f, bool optional) {
    std::string value = w.Value(f);
    if (optional) {
      auto it = defaults.find(name);
      // Defaults are compared as written text, which works for every field kind, nested ones
      // included, without needing equality on the values.
      if (it != defaults.end() && it->second == value) return;
    }
    out += ", " + ValueWriter::Quote(std::string(name)) + ": " + value;
  };
  wc::LambdaFieldVisitor v(write);
  c.VisitFields(v);
  return out + "}";
}

// Visits an object's components before its children, so idFor is called in tree order of first
// reference.
void CollectIds(wc::GameObject& g, const IdNamer& idFor, Ids& ids, std::set<std::string>& used) {
  for (auto& c : g.Components()) {
    struct Ctx {
      std::vector<const wc::GameObject*>* targets;
    };
    std::vector<const wc::GameObject*> targets;
    Ctx ctx{&targets};
    wc::ForEachObjectRef(
        wc::ComponentFields(*c),
        [](void* p, wc::FieldRef ref) {
          auto* ops = static_cast<const wc::ObjectRefOps*>(ref.ops);
          if (const wc::GameObject* t = OwnerOf(ops->get(ref.ptr))) static_cast<Ctx*>(p)->targets->push_back(t);
        },
        &ctx);
    for (const wc::GameObject* t : targets) {
      // An object referred to several times is named once. Without this check its second reference
      // would be reported as a duplicate id.
      if (ids.count(t)) continue;
      std::string id = idFor(*t);
      if (!used.insert(id).second) {
        wc::ReportError("interiors.duplicate_id", "{}: the id \"{}\" is taken twice", t->Path(), id);
      }
      ids[t] = id;
    }
  }
  for (auto& child : g.Children()) CollectIds(*child, idFor, ids, used);
}

// Appends the object without a trailing comma or newline, since the caller knows whether a sibling
// follows. Depth sets the indent, two spaces a level.
void WriteObject(wc::GameObject& g, const Ids& ids, ValueWriter& w, int depth, std::string& out) {
  std::string pad(size_t(depth) * 2, ' ');
  out += pad + "{\"name\": " + ValueWriter::Quote(g.name());
  if (auto it = ids.find(&g); it != ids.end()) out += ", \"id\": " + ValueWriter::Quote(it->second);
  const wc::Transform& t = g.transform();
  wc::Vec3 p = t.localPosition(), s = t.localScale();
  wc::Quat q = t.localRotation();
  wc::Vec3 e = wc::EulerAngles(q);
  if (p != wc::Vec3(0)) out += ", \"position\": " + Floats(&p.x, 3);
  // A unit quaternion with w near 1 or -1 is no rotation, as q and -q turn the same way. Turns
  // below roughly 0.05 degrees are left out.
  if (std::fabs(q.w) < 1.0f - 1e-7f) out += ", \"rotation\": " + Floats(&e.x, 3);
  if (s != wc::Vec3(1)) out += ", \"scale\": " + Floats(&s.x, 3);
  if (!g.activeSelf()) out += ", \"active\": false";
  if (g.layer() != 0) out += ", \"layer\": " + std::to_string(g.layer());
  if (!g.Components().empty()) {
    out += ", \"components\": [";
    for (size_t i = 0; i < g.Components().size(); ++i)
      out += (i ? ", " : "") + ComponentText(*g.Components()[i], w);
    out += "]";
  }
  if (!g.Children().empty()) {
    out += ", \"children\": [\n";
    for (size_t i = 0; i < g.Children().size(); ++i) {
      WriteObject(*g.Children()[i], ids, w, depth + 1, out);
      out += i + 1 < g.Children().size() ? ",\n" : "\n";
    }
    out += pad + "]";
  }
  out += "}";
}

}  // namespace

std::string WriteTemplate(wc::GameObject& root, const IdNamer& idFor) {
  Ids ids;
  std::set<std::string> used;
  // Must run before writing: a child may refer to the root, whose line, id included, is written
  // first.
  CollectIds(root, idFor, ids, used);
  ValueWriter w(ids);
  std::string out;
  WriteObject(root, ids, w, 0, out);
  return out + "\n";
}

}  // namespace wildcat::interiors
