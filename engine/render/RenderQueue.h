// The CPU half of drawing a view: which renderers a camera (or the sun's shadow map) sees, grouped
// into instanced batches with one packed record per instance. No GL here, so the cost of culling
// and batching thousands of parts can be measured and tested without a window.
//
// A batch is every visible renderer that shares mesh, blend mesh, shader and texture. Opaque
// batches come smallest parts first, so that the ground, drawn last, loses its hidden pixels to
// the depth test instead of being shaded under everything; blended renderers (colour alpha < 1)
// follow, sorted far to near and grouped into runs of consecutive equal batches.
#pragma once

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace wc {

class MeshRenderer;

// One instance as the shaders read it (std140-like packing of six vec4).
struct InstanceData {
  Vec4 row0, row1, row2;  // the rows of the affine local-to-world matrix
  Vec4 color;
  Vec4 uvTransform;  // xy scale, zw offset
  Vec4 params;       // x blend weight 0..1, y fill level 0..1, z receives shadows 0/1, w gloss 0..1
};
static_assert(sizeof(InstanceData) == 96);

struct DrawBatch {
  const Mesh* mesh = nullptr;
  const Mesh* blend = nullptr;
  ShaderKind shader = ShaderKind::lit;
  const Image2D* texture = nullptr;
  bool transparent = false;
  uint32_t first = 0, count = 0;  // range in RenderQueue::instances
};

// Six planes (inside where dot(n, p) + d >= 0) from a GL view-projection matrix.
struct Frustum {
  Vec4 planes[6];
  static Frustum FromViewProjection(const Mat4& viewProj);
  bool IntersectsSphere(Vec3 centre, float radius) const;
};

struct ViewRequest {
  Mat4 viewProjection{1};
  Vec3 eye{0};             // for back-to-front sorting
  uint32_t layerMask = ~0u;
  bool shadowCasters = false;  // the shadow pass: only casters, only opaque
};

class RenderQueue {
 public:
  // Rebuilds the queue from these renderers (normally MeshRenderer::EnabledRenderers()).
  void Build(const ViewRequest& view, const std::vector<MeshRenderer*>& renderers);

  std::vector<InstanceData> instances;
  std::vector<DrawBatch> batches;
  int culled = 0;

 private:
  struct Key {
    uint64_t mesh, blend;
    const Image2D* texture;
    int shader;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Slot {
    Key key;
    DrawBatch batch;
    std::vector<InstanceData> items;
    float largest = 0;  // the biggest bounding radius among this frame's items
    int64_t lastUsed = 0;
  };
  struct Blended {
    float distance;
    int slot;
    InstanceData data;
  };
  std::unordered_map<Key, int, KeyHash> _slotOf;
  std::vector<Slot> _slots;
  std::vector<int> _order;
  std::vector<Blended> _blended;
  int64_t _generation = 0;
  void DropStaleSlots();
};

// Packs a renderer's transform and material into an instance record.
InstanceData MakeInstance(const MeshRenderer& r, const Mat4& world);

}  // namespace wc
