/*
 * Turns a list of renderers into packed instances and the draw batches that index them, one view
 * at a time. Build filters and culls, finds a slot for each distinct key, and collects opaque
 * instances in the slot and blended ones in a separate list; both are then sorted and written out,
 * opaque first. Slots outlive a build, and the generation counter tells which ones the current
 * build has touched.
 */
#include "engine/render/RenderQueue.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace wc {

// A point is in view when -w <= x <= w in clip space, and likewise for y and z, so each plane is
// the fourth row plus or minus another. Dividing by the normal's length makes dot(n, p) + d a
// distance in world units, which IntersectsSphere needs to compare with a radius.
Frustum Frustum::FromViewProjection(const Mat4& m) {
  Frustum f;
  // Rows of the matrix (glm is column-major: m[col][row]).
  auto row = [&](int r) { return Vec4{m[0][r], m[1][r], m[2][r], m[3][r]}; };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  f.planes[0] = r3 + r0;
  f.planes[1] = r3 - r0;
  f.planes[2] = r3 + r1;
  f.planes[3] = r3 - r1;
  f.planes[4] = r3 + r2;
  f.planes[5] = r3 - r2;
  for (auto& p : f.planes) {
    float len = glm::length(Vec3(p));
    if (len > 0) p /= len;
  }
  return f;
}

// Errs towards visible: a sphere just outside a frustum corner can pass all six tests. With radius
// 3, a signed distance of -2 passes and -4 rejects.
bool Frustum::IntersectsSphere(Vec3 c, float r) const {
  for (const auto& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

size_t RenderQueue::KeyHash::operator()(const Key& k) const {
  uint64_t h = k.mesh * 0x9E3779B97F4A7C15ull;
  h ^= k.blend + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  h ^= uint64_t(reinterpret_cast<uintptr_t>(k.texture)) + (h << 6) + (h >> 2);
  h ^= uint64_t(k.shader) * 0xBF58476D1CE4E5B9ull;
  return size_t(h);
}

// Meshes made at run time get fresh ids, so batches of meshes that are gone would pile up.
void RenderQueue::DropStaleSlots() {
  std::vector<Slot> kept;
  _slotOf.clear();
  for (auto& s : _slots) {
    // At generation 1200 a slot last used in 599 goes and one used in 600 stays.
    if (s.lastUsed + 600 < _generation) continue;
    _slotOf[s.key] = int(kept.size());
    kept.push_back(std::move(s));
  }
  _slots = std::move(kept);
}

InstanceData MakeInstance(const MeshRenderer& r, const Mat4& w) {
  const Material& m = r.material();
  Color c = m.color();
  Vec2 s = m.mainTextureScale(), o = m.mainTextureOffset();
  float blend = r.blendMesh() ? r.GetBlendShapeWeight(0) / 100.0f : 0.0f;
  return {{w[0][0], w[1][0], w[2][0], w[3][0]},
          {w[0][1], w[1][1], w[2][1], w[3][1]},
          {w[0][2], w[1][2], w[2][2], w[3][2]},
          {c.r, c.g, c.b, c.a},
          {s.x, s.y, o.x, o.y},
          {blend, m.fillLevel(), r.receiveShadows() ? 1.0f : 0.0f, m.gloss()}};
}

void RenderQueue::Build(const ViewRequest& view, const std::vector<MeshRenderer*>& renderers) {
  ++_generation;
  instances.clear();
  batches.clear();
  _order.clear();
  _blended.clear();
  culled = 0;
  for (auto& s : _slots) s.items.clear();
  // Has to come before the loop: it renumbers the slots, and lastSlot, _order and _blended hold
  // slot indices.
  if (_generation % 600 == 0) DropStaleSlots();

  const Frustum frustum = Frustum::FromViewProjection(view.viewProjection);
  // Neighbours in the list are usually parts of one kind: skip the map for a repeated key.
  Key lastKey{~0ull, ~0ull, nullptr, -1};
  int lastSlot = -1;
  for (MeshRenderer* r : renderers) {
    if (view.shadowCasters && !r->castShadows()) continue;
    int layer = r->gameObject().layer();
    // The range test guards the shift, which is undefined for a negative count or one above 31.
    if (layer < 0 || layer > 31 || !((view.layerMask >> layer) & 1u)) continue;
    const Mesh* mesh = r->mesh().get();
    if (!mesh) continue;
    const Material& mat = r->material();
    bool blended = mat.IsTransparent();
    if (view.shadowCasters && blended) continue;

    const Mat4& w = r->gameObject().transform().localToWorldMatrix();
    Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
    const Mesh* blend = r->blendMesh().get();
    if (blend) {
      lo = glm::min(lo, blend->boundsMin());
      hi = glm::max(hi, blend->boundsMax());
    }
    Vec3 centre = Vec3(w * Vec4((lo + hi) * 0.5f, 1));
    // The longest axis sets the radius: half diagonal 2 under scale (1, 3, 1) gives 6.
    float scale = std::max({glm::length(Vec3(w[0])), glm::length(Vec3(w[1])), glm::length(Vec3(w[2]))});
    float radius = glm::length((hi - lo) * 0.5f) * scale;
    if (!frustum.IntersectsSphere(centre, radius)) {
      ++culled;
      continue;
    }

    Key key{mesh->id(), blend ? blend->id() : 0, mat.mainTexture(), int(mat.shader())};
    if (!(key == lastKey)) {
      auto [it, added] = _slotOf.try_emplace(key, int(_slots.size()));
      if (added) _slots.emplace_back().key = key;
      lastKey = key;
      lastSlot = it->second;
    }
    // Taken after the emplace_back above, which may reallocate _slots and invalidate references.
    Slot& slot = _slots[size_t(lastSlot)];
    if (slot.lastUsed != _generation) {
      slot.lastUsed = _generation;
      slot.largest = 0;
      slot.batch = DrawBatch{mesh, blend, mat.shader(), mat.mainTexture(), false, 0, 0};
      _order.push_back(lastSlot);
    }
    if (blended) _blended.push_back({glm::length(centre - view.eye), lastSlot, MakeInstance(*r, w)});
    else {
      slot.items.push_back(MakeInstance(*r, w));
      slot.largest = std::max(slot.largest, radius);
    }
  }

  std::stable_sort(_order.begin(), _order.end(),
                   [&](int a, int b) { return _slots[size_t(a)].largest < _slots[size_t(b)].largest; });

  for (int si : _order) {
    Slot& s = _slots[size_t(si)];
    // The key ignores transparency, so a slot that received only blended instances is in _order
    // too.
    if (s.items.empty()) continue;
    DrawBatch b = s.batch;
    b.first = uint32_t(instances.size());
    b.count = uint32_t(s.items.size());
    instances.insert(instances.end(), s.items.begin(), s.items.end());
    batches.push_back(b);
  }
  std::stable_sort(_blended.begin(), _blended.end(), [](const Blended& a, const Blended& b) { return a.distance > b.distance; });
  // Only neighbours merge, which keeps the far-to-near order: sorted slots 2, 2, 0, 2 become three
  // batches of 2, 1 and 1 instances.
  for (size_t i = 0; i < _blended.size();) {
    size_t j = i;
    while (j < _blended.size() && _blended[j].slot == _blended[i].slot) ++j;
    DrawBatch b = _slots[size_t(_blended[i].slot)].batch;
    b.transparent = true;
    b.first = uint32_t(instances.size());
    b.count = uint32_t(j - i);
    for (size_t k = i; k < j; ++k) instances.push_back(_blended[k].data);
    batches.push_back(b);
    i = j;
  }
}

}  // namespace wc
