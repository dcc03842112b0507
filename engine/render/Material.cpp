/*
 * Stores a material's named values in a small list searched in order, with a few names tied to
 * dedicated members. The main colour lives only in its member, while fill level and gloss are kept
 * twice: clamped for the shader and as given for the getters.
 */
#include "engine/render/Material.h"

namespace wc {

namespace {
Vec4 ToVec(Color c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(Vec4 v) { return {v.x, v.y, v.z, v.w}; }
}  // namespace

const Material::Property* Material::Find(std::string_view name) const {
  for (auto& p : _properties)
    if (p.name == name) return &p;
  return nullptr;
}

void Material::Set(std::string_view name, Kind kind, Vec4 value) {
  if (name == kColor) {
    _color = ToColor(value);
    return;
  }
  // No return here: the raw value is also stored below. Setting 1.5 makes fillLevel() 1, while
  // GetFloat still reads back 1.5.
  if (name == kFillLevel) {
    _fill = Clamp01(value.x);
    _fillSet = true;
  }
  if (name == kGloss) _gloss = Clamp01(value.x);
  for (auto& p : _properties)
    if (p.name == name) {
      p.kind = kind;
      p.value = value;
      return;
    }
  _properties.push_back({std::string(name), kind, value});
}

void Material::SetFloat(std::string_view name, float v) { Set(name, Kind::Float, {v, 0, 0, 0}); }
void Material::SetVector(std::string_view name, Vec4 v) { Set(name, Kind::Vector, v); }
void Material::SetColor(std::string_view name, Color c) { Set(name, Kind::Colour, ToVec(c)); }

float Material::GetFloat(std::string_view name) const {
  if (name == kColor) return _color.r;
  // Until it is set, the fill level has no list entry, so its default depends on the shader: 1 for
  // liquid, 0 for the others.
  if (name == kFillLevel && !_fillSet) return HasProperty(name) ? 1.0f : 0.0f;
  const Property* p = Find(name);
  return p ? p->value.x : 0.0f;
}

Vec4 Material::GetVector(std::string_view name) const {
  if (name == kColor) return ToVec(_color);
  if (name == kFillLevel && !_fillSet) return Vec4(GetFloat(name), 0, 0, 0);
  const Property* p = Find(name);
  return p ? p->value : Vec4{0};
}

Color Material::GetColor(std::string_view name) const {
  if (name == kColor) return _color;
  if (!HasProperty(name)) return {0, 0, 0, 0};
  return ToColor(GetVector(name));
}

bool Material::HasProperty(std::string_view name) const {
  if (name == kColor) return true;
  if (name == kFillLevel && _shader == ShaderKind::liquid) return true;
  return Find(name) != nullptr;
}

}  // namespace wc
