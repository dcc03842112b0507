/*
 * Converts FieldRef trees to JSON text and back. Both directions switch on the field's kind and
 * recurse through its operation tables, with one visitor per record to tie names to values.
 * ReadJson checks the nesting of the text, parses it, and lets ReadFieldJson fill the fields in
 * place. A problem is added to the JsonReadContext and reading goes on, so one pass can report
 * several errors, and a failed read may leave some fields already changed.
 */
#include "engine/data/Json.h"

#include "engine/data/JsonInternal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>

namespace wc {

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

void AppendJsonString(std::string& out, std::string_view s) {
  out.push_back('"');
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

// Gives the shortest text that still identifies the float, so 0.1f becomes 0.1 and not
// 0.100000001. JSON has no infinity or NaN, hence the 0 for both. to_chars writes no terminating
// zero, so the string is built from the two pointers.
std::string FormatFloat(float v) {
  if (!std::isfinite(v)) return "0";
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Works as FormatFloat does, and also prints the values and limits in range errors.
std::string FormatDouble(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

namespace {

void WriteValue(std::string& out, FieldRef ref);

// Writes the members of one record. _first belongs to a single object, so WriteValue makes a new
// visitor for each record; a shared one would put a comma before the first member of the next
// object.
class WriteVisitor : public FieldVisitor {
 public:
  explicit WriteVisitor(std::string& out) : _out(out) {}
  // The optional flag is ignored: a field is written even when it still holds its default. Fields
  // declared with a rule arrive here too, through the base class's VisitWithRule.
  void Visit(std::string_view name, FieldRef ref, bool) override {
    if (!_first) _out.push_back(',');
    _first = false;
    AppendJsonString(_out, name);
    _out.push_back(':');
    WriteValue(_out, ref);
  }

 private:
  std::string& _out;
  bool _first = true;
};

// Reads n floats in a row starting at f, so it relies on the components of a vector or colour
// lying next to each other in memory, in the order they are written.
void WriteFloats(std::string& out, const float* f, int n) {
  out.push_back('[');
  for (int i = 0; i < n; ++i) {
    if (i) out.push_back(',');
    out += FormatFloat(f[i]);
  }
  out.push_back(']');
}

// Appends one value and recurses for records, lists and maps. There is no default case: a kind
// added to FieldKind needs one here, or a record would get a name and colon with no value after
// them.
void WriteValue(std::string& out, FieldRef ref) {
  switch (ref.kind) {
    case FieldKind::Bool: out += *static_cast<bool*>(ref.ptr) ? "true" : "false"; break;
    case FieldKind::Int: out += std::to_string(*static_cast<int32_t*>(ref.ptr)); break;
    // The number is written, not the name, so a stored value outside the members survives a round
    // trip. In return, reordering the members of an enum changes what existing records mean.
    case FieldKind::Enum: out += std::to_string(*static_cast<int32_t*>(ref.ptr)); break;
    case FieldKind::Float: out += FormatFloat(*static_cast<float*>(ref.ptr)); break;
    case FieldKind::Double: out += FormatDouble(*static_cast<double*>(ref.ptr)); break;
    case FieldKind::String: AppendJsonString(out, *static_cast<std::string*>(ref.ptr)); break;
    case FieldKind::Vector2: WriteFloats(out, &static_cast<Vec2*>(ref.ptr)->x, 2); break;
    case FieldKind::Vector3: WriteFloats(out, &static_cast<Vec3*>(ref.ptr)->x, 3); break;
    case FieldKind::Vector4: WriteFloats(out, &static_cast<Vec4*>(ref.ptr)->x, 4); break;
    case FieldKind::Colour: WriteFloats(out, &static_cast<Color*>(ref.ptr)->r, 4); break;
    case FieldKind::Rotation: {
      auto* q = static_cast<Quat*>(ref.ptr);
      // The components are picked by name because the order in which glm stores a quaternion
      // depends on its configuration. ReadFieldJson expects this same order, with w last.
      float f[4] = {q->x, q->y, q->z, q->w};
      WriteFloats(out, f, 4);
      break;
    }
    case FieldKind::IntVector2: {
      auto* v = static_cast<IVec2*>(ref.ptr);
      out += "[" + std::to_string(v->x) + "," + std::to_string(v->y) + "]";
      break;
    }
    case FieldKind::IntVector3: {
      auto* v = static_cast<IVec3*>(ref.ptr);
      out += "[" + std::to_string(v->x) + "," + std::to_string(v->y) + "," + std::to_string(v->z) + "]";
      break;
    }
    case FieldKind::Record: {
      out.push_back('{');
      WriteVisitor v(out);
      static_cast<const RecordOps*>(ref.ops)->visit(ref.ptr, v);
      out.push_back('}');
      break;
    }
    case FieldKind::List: {
      auto* ops = static_cast<const ListOps*>(ref.ops);
      out.push_back('[');
      size_t n = ops->size(ref.ptr);
      for (size_t i = 0; i < n; ++i) {
        if (i) out.push_back(',');
        WriteValue(out, ops->element(ref.ptr, i));
      }
      out.push_back(']');
      break;
    }
    case FieldKind::Map: {
      // Records write maps as a list of {"Key":..., "Value":...} pairs: keys of any kind fit.
      auto* ops = static_cast<const MapOps*>(ref.ops);
      out.push_back('[');
      struct Ctx {
        std::string* out;
        bool first;
      } ctx{&out, true};
      // forEach takes a plain function pointer, so the lambda cannot capture and gets the output
      // and the comma state through ctx. A map holding 1 -> 2 comes out as [{"Key":1,"Value":2}].
      ops->forEach(
          ref.ptr,
          [](void* c, FieldRef k, FieldRef v) {
            auto& x = *static_cast<Ctx*>(c);
            if (!x.first) x.out->push_back(',');
            x.first = false;
            *x.out += "{\"Key\":";
            WriteValue(*x.out, k);
            *x.out += ",\"Value\":";
            WriteValue(*x.out, v);
            x.out->push_back('}');
          },
          &ctx);
      out.push_back(']');
      break;
    }
    // An object reference loses its target here: the null reads back as a cleared reference.
    case FieldKind::ObjectRef:
    case FieldKind::TemplateRef:
    case FieldKind::AssetRef:
      // References are not part of plain records; a path reference writes its path.
      if (ref.kind != FieldKind::ObjectRef)
        AppendJsonString(out, static_cast<const PathRefOps*>(ref.ops)->path(ref.ptr));
      else
        out += "null";
      break;
  }
}

}  // namespace

std::string WriteJson(FieldRef root) {
  std::string out;
  WriteValue(out, root);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

void JsonReadContext::Error(std::string_view fieldPath, std::string_view what) {
  // Empty parts are left out, so a context without file or object gives, for example, field
  // "a.b[2]": expected a number, found a string. Recording an error does not stop the read;
  // whoever started it must look at errors afterwards.
  std::string msg;
  if (!file.empty()) msg += file + ": ";
  if (!objectPath.empty()) msg += objectPath + ": ";
  if (!fieldPath.empty()) msg += "field \"" + std::string(fieldPath) + "\": ";
  msg += what;
  errors.push_back(std::move(msg));
}

// The article is part of each text because callers put it straight after "found". Signed and
// unsigned integers share one name, as the difference means nothing to someone editing a file.
const char* JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

namespace {

// Elements are written to out as they are checked, so on false those before the bad one have
// already changed: [1, 2, "x"] read into a Vec3 sets x and y and leaves z. When fewer than maxN
// elements are given, the rest of out keeps what the caller put there, which is how a colour
// without alpha stays opaque.
bool ReadFloatArray(const Json& j, float* out, int minN, int maxN, JsonReadContext& ctx, const std::string& path,
                    const char* what) {
  if (!j.is_array() || int(j.size()) < minN || int(j.size()) > maxN) {
    ctx.Error(path, std::string("expected ") + what + ", found " + JsonTypeName(j) +
                        (j.is_array() ? " of " + std::to_string(j.size()) + " elements" : ""));
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      ctx.Error(path, std::string("expected ") + what + ", element " + std::to_string(i) + " is " + JsonTypeName(j[i]));
      return false;
    }
    double d = j[i].get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
      ctx.Error(path, "element " + std::to_string(i) + " is outside the range of a float");
      return false;
    }
    out[i] = float(d);
  }
  return true;
}

// Leaves c untouched on bad input. "#ff8000" has 7 characters, so n is 3 and v becomes 255, 128, 0
// with alpha still at its preset 255, giving about {1, 0.502, 0, 1}.
bool ReadColorHex(const std::string& s, Color& c) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  size_t n = (s.size() - 1) / 2;
  for (size_t i = 0; i < n; ++i) {
    const char* b = s.data() + 1 + i * 2;
    auto r = std::from_chars(b, b + 2, v[i], 16);
    // from_chars stops at the first character that is not a hex digit and still reports success if
    // it read one before it. Without the pointer test "1g" would pass as 1.
    if (r.ec != std::errc() || r.ptr != b + 2) return false;
  }
  c = {float(v[0]) / 255.0f, float(v[1]) / 255.0f, float(v[2]) / 255.0f, float(v[3]) / 255.0f};
  return true;
}

// Looks up each field a record declares in one JSON object and hands the value, with its dotted
// path, to ReadFieldJson. It keeps references to the object, the context and the path, so it must
// not outlive the ReadFieldsJson call that made it.
class ReadVisitor : public FieldVisitor {
 public:
  ReadVisitor(const Json& obj, JsonReadContext& ctx, const std::string& path) : _obj(obj), _ctx(ctx), _path(path) {}
  void Visit(std::string_view name, FieldRef ref, bool optional) override { VisitWithRule(name, ref, optional, {}); }
  void VisitWithRule(std::string_view name, FieldRef ref, bool optional, const FieldRule& rule) override {
    std::string key(name);
    _seen.insert(key);
    std::string fieldPath = _path.empty() ? key : _path + "." + key;
    auto it = _obj.find(key);
    if (it == _obj.end()) {
      // An absent field keeps the value it had. If it was required, that is an error, or under
      // lenientMissing just a note for a caller that asked for notes; an absent optional field
      // passes silently.
      if (!optional && !_ctx.lenientMissing) _ctx.Error(fieldPath, "missing (the field is required)");
      else if (!optional && _ctx.keyNotes) _ctx.keyNotes->push_back({JsonKeyNote::Kind::Missing, fieldPath});
      return;
    }
    ReadFieldJson(*it, ref, _ctx, fieldPath, rule);
  }
  // A condition spans several fields, so it is reported at the record's own path. A field that
  // failed to read still holds its old value when the condition is worked out, so one mistake can
  // yield two messages.
  void Require(bool ok, std::string_view message) override {
    if (!ok && _ctx.authored) _ctx.Error(_path, message);
  }
  const std::set<std::string>& Seen() const { return _seen; }

 private:
  const Json& _obj;
  JsonReadContext& _ctx;
  const std::string& _path;
  std::set<std::string> _seen;
};

}  // namespace

// The record's own declaration drives the read; a second pass over the JSON keys then finds those
// that no field asked for. The record argument must be of kind Record, since its ops are cast
// without a test.
void ReadFieldsJson(const Json& obj, FieldRef record, JsonReadContext& ctx, const std::string& fieldPath,
                    std::initializer_list<std::string_view> skipKeys) {
  if (!obj.is_object()) {
    ctx.Error(fieldPath, std::string("expected an object, found ") + JsonTypeName(obj));
    return;
  }
  ReadVisitor v(obj, ctx, fieldPath);
  static_cast<const RecordOps*>(record.ops)->visit(record.ptr, v);
  // Past this return, reportUnknown being off implies that keyNotes is not null, which the else
  // branch at the end of the loop relies on.
  if (!ctx.reportUnknown && !ctx.keyNotes) return;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    // rfind from position 0 tests for a prefix without searching the rest of the key. The
    // exemption holds only where unknown keys are errors; otherwise a key starting with // is
    // noted like the others.
    bool skip = ctx.reportUnknown && it.key().rfind("//", 0) == 0;  // comments of data files
    for (auto k : skipKeys) skip |= (k == it.key());
    if (skip || v.Seen().count(it.key())) continue;
    std::string path = fieldPath.empty() ? it.key() : fieldPath + "." + it.key();
    if (ctx.reportUnknown) ctx.Error(path, "no such field (a typo?)");
    else ctx.keyNotes->push_back({JsonKeyNote::Kind::Unknown, std::move(path)});
  }
}

// Reads one JSON value into the field, checking its shape first. Nothing is returned: failure
// shows only as new entries in ctx.errors. Lists and records call back into this function with a
// longer path, so an error names the exact element.
void ReadFieldJson(const Json& j, FieldRef ref, JsonReadContext& ctx, const std::string& path, const FieldRule& rule) {
  auto mismatch = [&](const char* expected) {
    ctx.Error(path, std::string("expected ") + expected + ", found " + JsonTypeName(j));
  };
  const bool checkRule = ctx.authored && rule.Any();
  // Numbers held to the rule's range (authored data only).
  auto inRange = [&](double v, const std::string& where) {
    if (!checkRule) return true;
    // Both limits are themselves allowed: with min 0 and max 10, the values 0 and 10 pass and 10.5
    // is refused.
    if (v < rule.min) ctx.Error(where, FormatDouble(v) + " is below the smallest allowed value, " + FormatDouble(rule.min));
    else if (v > rule.max) ctx.Error(where, FormatDouble(v) + " is above the largest allowed value, " + FormatDouble(rule.max));
    else return true;
    return false;
  };
  // Reports at most one error per vector. It runs after ReadFloatArray has filled the field, so a
  // number out of range is reported but stays stored.
  auto floatsInRange = [&](const float* f, int n) {
    for (int i = 0; i < n; ++i)
      if (!inRange(f[i], path)) return;
  };
  // Only reports; the caller goes on and stores the empty value. The text in what completes a
  // sentence that begins with "must".
  auto notEmpty = [&](bool empty, const char* what) {
    if (checkRule && rule.nonEmpty && empty) ctx.Error(path, std::string("must ") + what);
  };
  switch (ref.kind) {
    case FieldKind::Bool:
      if (j.is_boolean()) *static_cast<bool*>(ref.ptr) = j.get<bool>();
      else mismatch("a boolean");
      break;
    case FieldKind::Int: {
      if (j.is_number_integer() || j.is_number_unsigned()) {
        // An unsigned number above INT64_MAX would wrap when cast: 18446744073709551615 would
        // become -1 and pass as valid. Capping it first keeps it large, so the 32-bit check
        // refuses it.
        auto v = j.is_number_unsigned() ? int64_t(std::min<uint64_t>(j.get<uint64_t>(), uint64_t(INT64_MAX)))
                                        : j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
          ctx.Error(path, "integer out of the 32-bit range");
        } else if (inRange(double(v), path)) {
          *static_cast<int32_t*>(ref.ptr) = int32_t(v);
        }
      } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() &&
                 std::abs(j.get<double>()) < 2147483648.0) {
        // Whole numbers in float notation, such as 3.0 or 1e3, count as integers, while 2.5 does
        // not. The magnitude test above keeps this cast within what int32 can hold.
        if (inRange(j.get<double>(), path)) *static_cast<int32_t*>(ref.ptr) = int32_t(j.get<double>());
      } else {
        mismatch("an integer");
      }
      break;
    }
    case FieldKind::Float: {
      if (!j.is_number()) {
        mismatch("a number");
        break;
      }
      double d = j.get<double>();
      // Narrowing a double beyond the float range is undefined. Authored data refuses such a
      // number; a stored record reads it as an infinity of its sign, so that its owner's repair
      // (which already catches non-finite values) mends that one field instead of the whole record
      // being given up.
      if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
        if (ctx.authored)
          ctx.Error(path, FormatDouble(d) + " is outside the range of a float");
        else
          *static_cast<float*>(ref.ptr) = d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
      } else if (inRange(d, path))
        *static_cast<float*>(ref.ptr) = float(d);
      break;
    }
    case FieldKind::Double:
      if (!j.is_number()) mismatch("a number");
      else if (!std::isfinite(j.get<double>())) ctx.Error(path, "numbers must be finite");
      else if (inRange(j.get<double>(), path)) *static_cast<double*>(ref.ptr) = j.get<double>();
      break;
    case FieldKind::String:
      if (!j.is_string()) {
        mismatch("a string");
        break;
      }
      notEmpty(j.get_ref<const std::string&>().empty(), "not be empty");
      *static_cast<std::string*>(ref.ptr) = j.get<std::string>();
      break;
    case FieldKind::Vector2: {
      auto* f = &static_cast<Vec2*>(ref.ptr)->x;
      if (ReadFloatArray(j, f, 2, 2, ctx, path, "[x, y]")) floatsInRange(f, 2);
      break;
    }
    case FieldKind::Vector3: {
      auto* f = &static_cast<Vec3*>(ref.ptr)->x;
      if (ReadFloatArray(j, f, 3, 3, ctx, path, "[x, y, z]")) floatsInRange(f, 3);
      break;
    }
    case FieldKind::Vector4: {
      auto* f = &static_cast<Vec4*>(ref.ptr)->x;
      if (ReadFloatArray(j, f, 4, 4, ctx, path, "[x, y, z, w]")) floatsInRange(f, 4);
      break;
    }
    case FieldKind::Rotation: {
      // Data files write rotations as Euler angles in degrees; [x, y, z, w] is a quaternion.
      float f[4] = {0, 0, 0, 1};
      if (!ReadFloatArray(j, f, 3, 4, ctx, path, "Euler angles [x, y, z] or a quaternion [x, y, z, w]")) break;
      auto* q = static_cast<Quat*>(ref.ptr);
      if (j.size() == 3) {
        *q = Euler(f[0], f[1], f[2]);
      } else {
        // The constructor takes w first, whereas the file gives it last. Dividing by the length
        // makes a unit quaternion, so [0, 0, 0, 2] becomes the identity; a length near zero has no
        // direction to keep and is refused.
        Quat r(f[3], f[0], f[1], f[2]);
        float len = glm::length(r);
        if (len < 1e-6f) ctx.Error(path, "a quaternion of length zero");
        else *q = r / len;
      }
      break;
    }
    case FieldKind::Colour: {
      auto* c = static_cast<Color*>(ref.ptr);
      if (j.is_string()) {
        if (!ReadColorHex(j.get<std::string>(), *c)) ctx.Error(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
      } else {
        // Presetting ones makes [r, g, b] opaque, and reading into a temporary keeps the old
        // colour when an element is bad.
        float f[4] = {1, 1, 1, 1};
        if (ReadFloatArray(j, f, 3, 4, ctx, path, "a colour [r, g, b] or [r, g, b, a]")) *c = {f[0], f[1], f[2], f[3]};
      }
      break;
    }
    case FieldKind::IntVector2:
    case FieldKind::IntVector3: {
      int n = ref.kind == FieldKind::IntVector2 ? 2 : 3;
      if (!j.is_array() || int(j.size()) != n) {
        mismatch(n == 2 ? "[x, y] of integers" : "[x, y, z] of integers");
        break;
      }
      int v[3] = {0, 0, 0};
      bool ok = true;
      for (int i = 0; i < n; ++i) {
        const Json& e = j[size_t(i)];
        // The unsigned case is tested on its own because get<int64_t>() would wrap a huge unsigned
        // number to a negative one that might fit.
        if (!e.is_number_integer() || (e.is_number_unsigned() && e.get<uint64_t>() > uint64_t(INT32_MAX)) ||
            (!e.is_number_unsigned() && (e.get<int64_t>() < INT32_MIN || e.get<int64_t>() > INT32_MAX)))
          ok = false;
        else v[i] = int(e.get<int64_t>());
      }
      if (!ok) {
        mismatch("32-bit integers");
        break;
      }
      // The loop has no early exit, so each component out of range gets its own message. The
      // vector is stored only when all of them pass, never in part.
      for (int i = 0; i < n; ++i)
        if (!inRange(v[i], path)) ok = false;
      if (!ok) break;
      if (n == 2) *static_cast<IVec2*>(ref.ptr) = {v[0], v[1]};
      else *static_cast<IVec3*>(ref.ptr) = {v[0], v[1], v[2]};
      break;
    }
    case FieldKind::Enum: {
      auto& names = static_cast<const EnumOps*>(ref.ops)->names();
      auto* out = static_cast<int32_t*>(ref.ptr);
      if (j.is_string()) {
        // Names must match exactly, case included. An unknown one leaves the field as it was and
        // lists the valid names.
        auto v = names.Find(j.get<std::string>());
        if (v) *out = *v;
        else {
          std::string list;
          for (auto& n : names.Names()) list += (list.empty() ? "" : ", ") + n;
          ctx.Error(path, "\"" + j.get<std::string>() + "\" is not one of " + list);
        }
      } else if (j.is_number_integer() || j.is_number_unsigned()) {
        // Stored records keep unknown numbers as they are; the owner decides what is valid. An
        // authored file must name a member.
        int64_t v = j.is_number_unsigned() ? int64_t(std::min<uint64_t>(j.get<uint64_t>(), INT64_MAX)) : j.get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) {
          ctx.Error(path, "integer out of the 32-bit range");
        } else if (ctx.authored && (v < 0 || v >= names.Count())) {
          // For an enum with members A, B and C, the number 3 gives "3 is not one of A, B, C (0 to
          // 2)".
          std::string list;
          for (auto& n : names.Names()) list += (list.empty() ? "" : ", ") + n;
          ctx.Error(path, std::to_string(v) + " is not one of " + list + " (0 to " + std::to_string(names.Count() - 1) + ")");
        } else {
          *out = int32_t(v);
        }
      } else {
        mismatch("an enumeration name or number");
      }
      break;
    }
    case FieldKind::Record: ReadFieldsJson(j, ref, ctx, path); break;
    case FieldKind::List: {
      if (!j.is_array()) {
        mismatch("an array");
        break;
      }
      notEmpty(j.empty(), "not be empty");
      auto* ops = static_cast<const ListOps*>(ref.ops);
      // The final size is set once, before element addresses are taken, so no element moves while
      // it is being read. Elements that were already there are not reset: a record among them
      // keeps its old value for an absent field.
      ops->resize(ref.ptr, j.size());
      FieldRule each = rule;  // the range holds for every element; emptiness is the list's
      each.nonEmpty = false;
      for (size_t i = 0; i < j.size(); ++i)
        ReadFieldJson(j[i], ops->element(ref.ptr, i), ctx, path + "[" + std::to_string(i) + "]", each);
      break;
    }
    case FieldKind::Map: {
      auto* ops = static_cast<const MapOps*>(ref.ops);
      // The map is replaced, not merged. It is emptied before the shape of the value is checked,
      // so a mismatch leaves it empty.
      ops->clear(ref.ptr);
      if ((j.is_object() || j.is_array()) && j.empty()) notEmpty(true, "not be empty");
      // Carries one entry through insert's plain function pointer. A null key means that the key
      // is keyText, the member name of a JSON object. Such a name is always a string, so a map
      // with integer keys has to use the list of pairs.
      struct Fill {
        const Json* key;
        const Json* value;
        std::string keyText;
        JsonReadContext* ctx;
        std::string path;
      };
      // insert passes in a default key and value and stores the pair afterwards, whether or not
      // both could be read. A later entry with the same key replaces the earlier one.
      auto fill = [](void* c, FieldRef k, FieldRef v) {
        auto& f = *static_cast<Fill*>(c);
        if (f.key) ReadFieldJson(*f.key, k, *f.ctx, f.path + "<key>");
        else ReadFieldJson(Json(f.keyText), k, *f.ctx, f.path + "<key>");
        ReadFieldJson(*f.value, v, *f.ctx, f.path);
      };
      if (j.is_object()) {
        // {"Oil": 10, "RawGold": 5}: keys are names (enumerations or strings).
        for (auto it = j.begin(); it != j.end(); ++it) {
          Fill f{nullptr, &it.value(), it.key(), &ctx, path + "[" + it.key() + "]"};
          ops->insert(ref.ptr, fill, &f);
        }
      } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
          const Json& e = j[i];
          if (!e.is_object() || !e.contains("Key") || !e.contains("Value")) {
            // A malformed pair is reported by its index and left out; the remaining pairs are
            // still read.
            ctx.Error(path + "[" + std::to_string(i) + "]", "expected {\"Key\": ..., \"Value\": ...}");
            continue;
          }
          Fill f{&e["Key"], &e["Value"], {}, &ctx, path + "[" + std::to_string(i) + "]"};
          ops->insert(ref.ptr, fill, &f);
        }
      } else {
        mismatch("an object or an array of {\"Key\", \"Value\"} pairs");
      }
      break;
    }
    case FieldKind::ObjectRef: {
      auto* ops = static_cast<const ObjectRefOps*>(ref.ops);
      if (j.is_null()) {
        notEmpty(true, "refer to an object (null is not allowed here)");
        ops->clear(ref.ptr);
        break;
      }
      if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>()[0] != '#') {
        mismatch("a reference \"#id\" to an object of this file, or null");
        break;
      }
      // Without a resolver there are no objects to look the id up in. Null has been accepted
      // before this point, so an empty reference still loads.
      if (!ctx.resolveLocal) {
        ctx.Error(path, "references are not allowed here");
        break;
      }
      // The # only marks a reference: "#door" looks up the id "door".
      std::string id = j.get<std::string>().substr(1);
      Object* target = ctx.resolveLocal(id);
      if (!target) {
        ctx.Error(path, "no object with id \"" + id + "\" in this file");
      } else if (!ops->set(ref.ptr, target)) {
        ctx.Error(path, "object \"" + id + "\" has no " + ops->expected());
      }
      break;
    }
    case FieldKind::TemplateRef:
    case FieldKind::AssetRef: {
      auto* ops = static_cast<const PathRefOps*>(ref.ops);
      const char* what = ref.kind == FieldKind::TemplateRef ? "a template's resource path" : "an asset's resource path";
      // Null and the empty string mean the same, no reference. resolve still runs on the emptied
      // path, and its result is ignored because having no target is an error only under the
      // nonEmpty rule.
      if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
        notEmpty(true, (std::string("name ") + what + " (null or empty is not allowed here)").c_str());
        ops->path(ref.ptr).clear();
        ops->resolve(ref.ptr);
        break;
      }
      if (!j.is_string()) {
        mismatch(what);
        break;
      }
      // The path must be in place before resolve, which gets nothing but the reference. It stays
      // there when loading fails.
      ops->path(ref.ptr) = j.get<std::string>();
      if (!ops->resolve(ref.ptr))
        ctx.Error(path, "\"" + j.get<std::string>() + "\" is not a loadable " + ops->expected());
      break;
    }
  }
}

// Scans for brackets without parsing or recursing, so deep input costs no stack. [[1], {"a": [2]}]
// gives 3. The scan ends as soon as the limit is passed, so a result above limit says only that
// the text is too deep, not how deep it goes.
int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    switch (c) {
      case '"':
        // Brackets inside strings do not count. A backslash skips the character after it, so an
        // escaped quote does not end the string; an unclosed string runs to the end of the text.
        for (++i; i < n && text[i] != '"'; ++i)
          if (text[i] == '\\') ++i;
        break;
      case '/':  // comments, which data files allow
        if (i + 1 < n && text[i + 1] == '/') {
          while (i < n && text[i] != '\n') ++i;
        } else if (i + 1 < n && text[i + 1] == '*') {
          auto end = text.find("*/", i + 2);
          // end + 1 is the closing slash, which the outer loop's increment then steps over. An
          // unclosed comment ends the scan.
          i = end == std::string_view::npos ? n : end + 1;
        }
        break;
      case '[':
      case '{':
        // The limit is tested only when a new greatest depth is reached: with a limit of 2, the
        // third bracket of [[[ returns 3.
        if (++depth > deepest && (deepest = depth) > limit) return deepest;
        break;
      case ']':
      case '}':
        // Surplus closing brackets must not take the depth below zero, or they would hide the same
        // number of opening ones later. Whether brackets balance is left to the parser.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return deepest;
}

// Exactly limit levels still pass. error may be null and is written only on failure.
bool CheckJsonNesting(std::string_view text, int limit, std::string* error) {
  if (JsonNestingDepth(text, limit) <= limit) return true;
  if (error) *error = "nested deeper than " + std::to_string(limit) + " levels of arrays and objects";
  return false;
}

// On false, root may already be partly filled, so the caller should not go on using it as if
// unread. Only the first error is handed back, and both pointers may be null.
bool ReadJson(std::string_view text, FieldRef root, std::string* error, std::vector<JsonKeyNote>* keyNotes) {
  if (!CheckJsonNesting(text, kMaxRecordNesting, error)) return false;
  // With exceptions off, bad text yields a discarded value, which the next test catches. Comments
  // count as bad text here, though the nesting scan steps over them.
  Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    if (error) *error = "not valid JSON";
    return false;
  }
  JsonReadContext ctx;
  // Absent fields keep what they held and unknown keys are no error, so a record written with
  // another set of fields still loads; keyNotes tells the caller which ones differed.
  ctx.lenientMissing = true;
  ctx.reportUnknown = false;
  ctx.keyNotes = keyNotes;
  ReadFieldJson(j, root, ctx, "");
  if (!ctx.errors.empty()) {
    if (error) *error = ctx.errors.front();
    return false;
  }
  return true;
}

}  // namespace wc
