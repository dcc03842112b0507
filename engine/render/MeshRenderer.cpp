/*
 * Turns the names and values loaded from data into a mesh, an optional blend mesh and a material,
 * and lists the enabled renderers. Build does this once, on Awake or on the first access before
 * it, and reports bad names while falling back to something drawable. The mesh and material
 * accessors go through Build, as do the mesh setters, so that a late Build cannot overwrite what a
 * caller has set. A blend mesh is kept only while its vertex count equals the base mesh's.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Textures.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace wc {

WC_REGISTER_COMPONENT(MeshRenderer);

namespace {
EnabledList<MeshRenderer>& Renderers() {
  static EnabledList<MeshRenderer> list;
  return list;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string s;
  for (auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}
}  // namespace

MeshRenderer::~MeshRenderer() { Renderers().Remove(this, _slot); }

void MeshRenderer::VisitFields(FieldVisitor& v) {
  Component::VisitFields(v);
  v.Optional("mesh", _meshName);
  v.Optional("color", _color);
  v.Optional("shader", _shader);
  v.Optional("texture", _textureName);
  v.Optional("textureScale", _textureScale);
  v.Optional("textureOffset", _textureOffset);
  v.Optional("castShadows", _castShadows);
  v.Optional("receiveShadows", _receiveShadows);
  v.Optional("blendMesh", _blendMeshName);
  v.Optional("blendWeight", _blendWeight);
  v.Optional("properties", _properties);
}

void MeshRenderer::Awake() {
  Build();
  if (_blendWeight < 0 || _blendWeight > 100) {
    ReportError("render.bad_blend_weight", "{}: MeshRenderer blendWeight {} is outside 0..100; clamped", gameObject().Path(),
                _blendWeight);
    // Loading bypasses SetBlendShapeWeight, so its 0..100 limit is applied here as well.
    _blendWeight = std::clamp(_blendWeight, 0.0f, 100.0f);
  }
}
void MeshRenderer::OnEnable() { Renderers().Add(this, _slot); }
void MeshRenderer::OnDisable() { Renderers().Remove(this, _slot); }

const std::vector<MeshRenderer*>& MeshRenderer::EnabledRenderers() { return Renderers().Items(); }

void MeshRenderer::Build() const {
  if (_built) return;
  // Set before the work starts, so a failed lookup is reported once and not on each access.
  _built = true;
  const std::string where = gameObject().Path();
  _mesh = FindPrimitiveMesh(_meshName);
  if (!_mesh) {
    ReportError("render.unknown_mesh", "{}: MeshRenderer mesh \"{}\" is not a primitive (one of {}, or one of them + Flat); drawing a box",
                where, _meshName, JoinNames(PrimitiveMeshNames()));
    // The box replaces an unknown mesh before the blend check, so a blendMesh is then compared
    // with the box's vertices.
    _mesh = FindPrimitiveMesh("box");
  }
  if (!_blendMeshName.empty()) {
    MeshPtr blend = FindPrimitiveMesh(_blendMeshName);
    if (!blend) {
      ReportError("render.unknown_mesh", "{}: MeshRenderer blendMesh \"{}\" is not a primitive (one of {}, or one of them + Flat)",
                  where, _blendMeshName, JoinNames(PrimitiveMeshNames()));
    } else if (CheckBlend(_mesh, blend)) {
      _blend = blend;
    }
  }
  // Starts from a fresh material, so everything else has to be applied after this line.
  _material = Material(_shader);
  _material.SetColor(_color);
  if (!_textureName.empty()) {
    const Image2D* tex = FindProceduralTexture(_textureName);
    if (!tex)
      ReportError("render.unknown_texture", "{}: MeshRenderer texture \"{}\" is not one of {}; drawing without a texture",
                  where, _textureName, JoinNames(ProceduralTextureNames()));
    _material.SetMainTexture(tex);
  }
  _material.SetMainTextureScale(_textureScale);
  _material.SetMainTextureOffset(_textureOffset);
  // Applied last, so an entry naming a built-in property overrides the value set above.
  for (auto& [name, value] : _properties) _material.SetFloat(name, value);
}

bool MeshRenderer::CheckBlend(const MeshPtr& base, const MeshPtr& blend) const {
  // With either mesh absent there is nothing to compare, so this counts as a match.
  if (!base || !blend) return true;
  // Only the counts are compared, not the order of the vertices. A sphere (117) and a box (24) are
  // refused, while a primitive and its Flat twin always match.
  if (base->vertices.size() == blend->vertices.size()) return true;
  ReportError("render.blend_mesh_mismatch",
              "{}: MeshRenderer blend mesh \"{}\" has {} vertices but the mesh \"{}\" has {}; a blend mesh must share the "
              "vertex layout (use the mesh's Flat variant); blending is off",
              gameObject().Path(), blend->name, blend->vertices.size(), base->name, base->vertices.size());
  return false;
}

Material& MeshRenderer::material() {
  Build();
  return _material;
}
const Material& MeshRenderer::material() const {
  Build();
  return _material;
}

const MeshPtr& MeshRenderer::mesh() const {
  Build();
  return _mesh;
}
const MeshPtr& MeshRenderer::blendMesh() const {
  Build();
  return _blend;
}

void MeshRenderer::SetMesh(MeshPtr m) {
  // Must run first: a Build triggered later would replace the new mesh with the one named in the
  // data.
  Build();
  if (!m) {
    ReportError("render.null_mesh", "{}: MeshRenderer::SetMesh was given no mesh; keeping \"{}\"", gameObject().Path(),
                _mesh ? _mesh->name : std::string());
    return;
  }
  if (!m->IsValid()) {
    ReportError("render.bad_mesh", "{}: MeshRenderer::SetMesh was given a mesh \"{}\" with bad indices; keeping \"{}\"",
                gameObject().Path(), m->name, _mesh ? _mesh->name : std::string());
    return;
  }
  // The new mesh wins over an old blend shape that no longer fits, which is dropped without a
  // report.
  if (_blend && _blend->vertices.size() != m->vertices.size()) _blend.reset();
  _mesh = std::move(m);
}

bool MeshRenderer::SetMesh(std::string_view name) {
  MeshPtr m = FindPrimitiveMesh(name);
  if (!m) {
    ReportError("render.unknown_mesh", "{}: mesh \"{}\" is not a primitive (one of {}, or one of them + Flat)",
                gameObject().Path(), name, JoinNames(PrimitiveMeshNames()));
    return false;
  }
  SetMesh(std::move(m));
  return true;
}

void MeshRenderer::SetBlendMesh(MeshPtr m) {
  Build();
  // A mismatched mesh leaves the previous blend in place; null passes and switches blending off.
  if (m && !CheckBlend(_mesh, m)) return;
  _blend = std::move(m);
}

void MeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index != 0) {
    ReportError("render.bad_blend_shape", "{}: MeshRenderer has one blend shape (index 0), not {}", gameObject().Path(), index);
    return;
  }
  _blendWeight = std::clamp(weight, 0.0f, 100.0f);
}

float MeshRenderer::GetBlendShapeWeight(int index) const {
  if (index != 0) {
    ReportError("render.bad_blend_shape", "{}: MeshRenderer has one blend shape (index 0), not {}", gameObject().Path(), index);
    return 0;
  }
  return _blendWeight;
}

Bounds MeshRenderer::worldBounds() const {
  // Calling mesh() also runs Build, so _blend can be read directly below.
  const Mesh* m = mesh().get();
  Vec3 lo = m ? m->boundsMin() : Vec3{0}, hi = m ? m->boundsMax() : Vec3{0};
  // The union of both boxes holds every straight-line mix of the two shapes, so it need not follow
  // the exact weight.
  if (_blend && _blendWeight > 0) {
    lo = glm::min(lo, _blend->boundsMin());
    hi = glm::max(hi, _blend->boundsMax());
  }
  const Mat4& w = gameObject().transform().localToWorldMatrix();
  Vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
  Vec3 centre = Vec3(w * Vec4(c, 1));
  // Taking absolute values of the matrix columns gives the half size of the axis-aligned box
  // around the rotated one, without transforming eight corners. A unit cube turned 45 degrees
  // about y gets 0.71 * 0.5 + 0.71 * 0.5 = 0.71 along x.
  Vec3 we = glm::abs(Vec3(w[0])) * e.x + glm::abs(Vec3(w[1])) * e.y + glm::abs(Vec3(w[2])) * e.z;
  return {centre, we};
}

}  // namespace wc
