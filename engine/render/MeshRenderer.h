// MeshRenderer: draws a mesh at its object's transform with its own material instance.
//
// Data fields ("type": "MeshRenderer"):
//   mesh            primitive name (see Mesh.h): "box", "roundedBox", "plane", "quad", "sphere",
//                   "capsule", "cylinder", "cone", "torus", or any of them + "Flat"; default "box"
//   color           main colour (alpha < 1 draws it blended)
//   shader          "lit" (default), "unlit", "liquid"
//   texture         optional procedural texture (see Textures.h): "stripes", "checker", "arrow", "dots"
//   textureScale, textureOffset   optional [u, v] placement of the texture
//   castShadows, receiveShadows   optional, both true
//   blendMesh       optional second primitive with the same vertex layout (typically mesh + "Flat")
//   blendWeight     optional 0..100, the weight of blend shape 0 (the blend mesh)
//   properties      optional named floats of the material, e.g. { "_HeightNormalValue": 0.4 }
// An unknown mesh falls back to "box" and an unknown texture to none, each with a report.
//
// Many renderers that share mesh, blend mesh, shader and texture are drawn as one instanced draw,
// whatever their colours, texture placement, blend weights and fill levels.
#pragma once

#include "engine/render/EnabledList.h"
#include "engine/core/Geometry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

#include <map>
#include <string>
#include <string_view>

namespace wc {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer&) = default;
  ~MeshRenderer() override;

  void VisitFields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // This renderer's own material (built from the data fields on first use).
  Material& material();
  const Material& material() const;

  const MeshPtr& mesh() const;
  void SetMesh(MeshPtr mesh);
  // A primitive by name; false (with a report) for an unknown name, keeping the current mesh.
  bool SetMesh(std::string_view primitiveName);
  // Null when there is none (or it does not match the mesh's vertex layout).
  const MeshPtr& blendMesh() const;
  void SetBlendMesh(MeshPtr mesh);

  // Blend shape 0 is the blend mesh; weight 0..100 (clamped).
  void SetBlendShapeWeight(int index, float weight);
  float GetBlendShapeWeight(int index) const;

  bool castShadows() const { return _castShadows; }
  void SetCastShadows(bool on) { _castShadows = on; }
  bool receiveShadows() const { return _receiveShadows; }
  void SetReceiveShadows(bool on) { _receiveShadows = on; }

  // The mesh's bounds in world space (an axis-aligned box around the transformed local bounds).
  Bounds worldBounds() const;

  // Every renderer that is enabled and active, in no particular order.
  static const std::vector<MeshRenderer*>& EnabledRenderers();

 private:
  template <class, bool>
  friend class EnabledList;
  void Build() const;
  bool CheckBlend(const MeshPtr& base, const MeshPtr& blend) const;

  // Data fields.
  std::string _meshName = "box";
  Color _color{1, 1, 1, 1};
  ShaderKind _shader = ShaderKind::lit;
  std::string _textureName;
  Vec2 _textureScale{1, 1}, _textureOffset{0, 0};
  bool _castShadows = true, _receiveShadows = true;
  std::string _blendMeshName;
  float _blendWeight = 0;
  std::map<std::string, float> _properties;

  // Built state (copied with the renderer, so a clone keeps run-time changes).
  mutable bool _built = false;
  mutable Material _material;
  mutable MeshPtr _mesh, _blend;
  EnabledSlot _slot;
};

}  // namespace wc
