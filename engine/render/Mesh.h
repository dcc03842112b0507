// Meshes: CPU triangle lists the renderer uploads once, and the catalogue of procedural primitives
// that data files name ("box", "sphere", ...). No GL here: headless runs use the same meshes for
// bounds and tests.
//
// Conventions: every primitive fits the cube -0.5..0.5 on each axis it occupies, centred on the
// origin (capsule: 0.5 across, 1 tall; torus: 0.3 thick; plane: 1 x 1 on XZ facing +y; quad: 1 x 1
// on XY facing -z, towards a camera that looks along +z). Triangles are wound so that
// cross(b - a, c - a) points out of the surface. A name with the suffix "Flat" ("sphereFlat") is
// the same primitive squashed (y x 0.3, x and z x 1.2) with the same vertex layout: the usual
// target of a blend shape.
//
// Index: MeshVertex - Mesh - primitive catalogue.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/PerInstance.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wc {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

namespace detail {
uint64_t NextMeshId();
// A mesh's id, drawn when the mesh is made: never reused.
struct MeshId {
  uint64_t value = NextMeshId();
};
}  // namespace detail

// An immutable triangle mesh. Build one, then share it (std::shared_ptr<const Mesh>); to change a
// mesh make a new one: the renderer keys its GPU copy on id(), which is never reused.
class Mesh {
 public:
  // A copy has the same triangles and an id of its own.
  Mesh() = default;
  Mesh(const Mesh&) = default;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle

  uint64_t id() const { return _id->value; }
  Vec3 boundsMin() const { return _min; }
  Vec3 boundsMax() const { return _max; }
  // Recomputes the local bounds; call after filling the vertices.
  void RecalculateBounds();
  // Flips triangles whose winding disagrees with their vertex normals (for hand-built meshes).
  void OrientTrianglesToNormals();
  // Valid: indices in range, a whole number of triangles, at least one triangle.
  bool IsValid() const;

 private:
  PerInstance<detail::MeshId> _id;
  Vec3 _min{0}, _max{0};
};

using MeshPtr = std::shared_ptr<const Mesh>;

// The shared primitive of that name (with an optional "Flat" suffix), or null for an unknown name.
MeshPtr FindPrimitiveMesh(std::string_view name);
// The base names of the primitives, for messages.
const std::vector<std::string>& PrimitiveMeshNames();

}  // namespace wc
