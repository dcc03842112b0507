// A material: which shader draws a mesh and with what values. Every MeshRenderer owns its own
// instance (copied with the renderer), so changing one never changes another.
//
// Shaders:
//   lit     diffuse light from the sun, ambient, shadows and fog (the default)
//   unlit   the colour as it is (signs, effects), still fogged
//   liquid  lit, filled to "_HeightNormalValue" (0..1) of the mesh's local height; above the fill the
//           mesh is drawn dimmed, with a bright band at the surface
// Named properties hold floats, vectors or colours. Every shader has "_Color" (the main colour);
// the liquid shader also has "_HeightNormalValue" (1 until set). "_Gloss" (0..1, 0 until set) gives
// the lit and liquid shaders a highlight of the sun: 0 is matt (chalk, soil), about 0.5 painted
// metal, 1 wet oil; higher is both brighter and tighter. Other names exist once set. Reading
// a property that does not exist gives 0 (black for colours); HasProperty tells them apart.
// A colour with alpha below 1 is drawn blended, after the opaque geometry, back to front.
#pragma once

#include "engine/core/Math.h"
#include "engine/data/Enum.h"
#include "engine/render/DrawList2D.h"

#include <string>
#include <string_view>
#include <vector>

namespace wc {

WC_ENUM(ShaderKind, lit, unlit, liquid)

class Material {
 public:
  static constexpr const char* kColor = "_Color";
  static constexpr const char* kFillLevel = "_HeightNormalValue";
  static constexpr const char* kGloss = "_Gloss";

  Material() = default;
  explicit Material(ShaderKind shader) { SetShader(shader); }

  ShaderKind shader() const { return _shader; }
  void SetShader(ShaderKind s) { _shader = s; }

  Color color() const { return _color; }
  void SetColor(Color c) { _color = c; }
  bool IsTransparent() const { return _color.a < 0.999f; }

  // The texture multiplied with the colour (null: plain colour), and its placement:
  // uv' = uv * scale + offset.
  const Image2D* mainTexture() const { return _texture; }
  void SetMainTexture(const Image2D* t) { _texture = t; }
  Vec2 mainTextureOffset() const { return _offset; }
  void SetMainTextureOffset(Vec2 o) { _offset = o; }
  Vec2 mainTextureScale() const { return _scale; }
  void SetMainTextureScale(Vec2 s) { _scale = s; }

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetVector(std::string_view name, Vec4 value);
  Vec4 GetVector(std::string_view name) const;
  void SetColor(std::string_view name, Color value);
  Color GetColor(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  // The liquid fill in 0..1 (what the shader reads; "_HeightNormalValue" clamped).
  float fillLevel() const { return _fill; }
  // The highlight's strength in 0..1 (what the shader reads; "_Gloss" clamped).
  float gloss() const { return _gloss; }

 private:
  enum class Kind { Float, Vector, Colour };
  struct Property {
    std::string name;
    Kind kind;
    Vec4 value;
  };
  const Property* Find(std::string_view name) const;
  void Set(std::string_view name, Kind kind, Vec4 value);

  ShaderKind _shader = ShaderKind::lit;
  Color _color{1, 1, 1, 1};
  const Image2D* _texture = nullptr;
  Vec2 _offset{0, 0}, _scale{1, 1};
  float _fill = 1;
  bool _fillSet = false;
  float _gloss = 0;
  std::vector<Property> _properties;
};

}  // namespace wc
