/*
 * Builds the primitive meshes in code and serves them by name from a catalogue made on first use.
 * Each maker appends vertices and triangles without caring about winding; Catalogue::Add then
 * turns the triangles to match their normals, computes bounds and derives the squashed Flat twin.
 * After that the meshes are shared as const, so every user of a name gets the same object.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <map>

namespace wc {

namespace {

// Starts at 1, so no mesh gets id 0. Atomic, so meshes made on different threads still get
// different ids.
std::atomic<uint64_t> g_nextMeshId{1};
constexpr float kPi = 3.14159265358979f;

uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.vertices.push_back({p, n, uv});
  return uint32_t(m.vertices.size() - 1);
}
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}
// A flat quad from four corners in order around its edge.
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  // Each quad gets four vertices of its own, even where it touches another, because a shared
  // vertex could hold only one normal and flat faces would shade as if rounded.
  uint32_t i0 = AddVertex(m, a, n, {0, 0});
  uint32_t i1 = AddVertex(m, b, n, {1, 0});
  uint32_t i2 = AddVertex(m, c, n, {1, 1});
  uint32_t i3 = AddVertex(m, d, n, {0, 1});
  AddTriangle(m, i0, i1, i2);
  AddTriangle(m, i0, i2, i3);
}

// The six faces of a cube: normal, then the face's u and v axes (texture u and v run along them).
struct Face {
  Vec3 n, u, v;
};
// In every row cross(u, v) is -n, so AddQuad winds these faces inwards and
// OrientTrianglesToNormals has to flip them.
const Face kCubeFaces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

Mesh MakeBox() {
  Mesh m;
  for (const Face& f : kCubeFaces) {
    Vec3 c = f.n * 0.5f, u = f.u * 0.5f, v = f.v * 0.5f;
    AddQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, f.n);
  }
  return m;
}

// A box with chamfered edges and corners: flat faces read as a soft, hand-made block.
Mesh MakeRoundedBox() {
  // The flat faces stay at 0.5 but reach only 0.4 sideways; the 0.1 left over on each side is
  // bridged by the edge strips and corner triangles.
  const float b = 0.1f, in = 0.5f - b;
  Mesh m;
  for (const Face& f : kCubeFaces) {
    Vec3 c = f.n * 0.5f, u = f.u * in, v = f.v * in;
    AddQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, f.n);
  }
  // Edges: one strip for each pair of adjacent faces, along the third axis.
  for (int a = 0; a < 3; ++a)
    for (int c = a + 1; c < 3; ++c) {
      // The axis indices 0, 1 and 2 add up to 3, so this is the one left over: for a = 0 and c = 2
      // the strip runs along axis 1.
      int w = 3 - a - c;
      for (float sa : {-1.0f, 1.0f})
        for (float sc : {-1.0f, 1.0f}) {
          Vec3 na(0), nc(0), axis(0);
          na[a] = sa;
          nc[c] = sc;
          axis[w] = in;
          // p0 lies on the rim of face a and p1 on the rim of face c. For +x and +y they are (0.5,
          // 0.4, 0) and (0.4, 0.5, 0), and the strip runs from z -0.4 to 0.4.
          Vec3 p0 = na * 0.5f + nc * in, p1 = na * in + nc * 0.5f;
          AddQuad(m, p0 - axis, p0 + axis, p1 + axis, p1 - axis, glm::normalize(na + nc));
        }
    }
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        // Each corner triangle joins the nearest corners of three faces. All its vertices share
        // one UV, so it takes a single texture colour instead of a stretched piece.
        Vec3 n = glm::normalize(Vec3{sx, sy, sz});
        uint32_t i0 = AddVertex(m, {sx * 0.5f, sy * in, sz * in}, n, {0.5f, 0.5f});
        uint32_t i1 = AddVertex(m, {sx * in, sy * 0.5f, sz * in}, n, {0.5f, 0.5f});
        uint32_t i2 = AddVertex(m, {sx * in, sy * in, sz * 0.5f}, n, {0.5f, 0.5f});
        AddTriangle(m, i0, i1, i2);
      }
  return m;
}

Mesh MakePlane() {
  Mesh m;
  AddQuad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
  return m;
}

Mesh MakeQuad() {
  Mesh m;
  AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
  return m;
}

// Latitude rings from the top pole down; each ring has `segments + 1` vertices (a seam for UVs).
// `offsetY(i)` shifts ring i (the capsule splits the sphere at its equator).
template <class OffsetFn>
Mesh MakeLatLong(float radius, int segments, const std::vector<float>& latitudes, OffsetFn offsetY) {
  Mesh m;
  // Latitudes are angles from +y, in radians: 0 is the top pole and pi the bottom one. At least
  // two are needed, since v divides by rings - 1.
  int rings = int(latitudes.size());
  for (int i = 0; i < rings; ++i) {
    float theta = latitudes[size_t(i)];
    // The last vertex repeats the position of the first but has u = 1 instead of 0; without it the
    // final column would run the whole texture backwards.
    for (int j = 0; j <= segments; ++j) {
      float phi = 2 * kPi * float(j) / float(segments);
      Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      Vec3 p = n * radius + Vec3{0, offsetY(i), 0};
      AddVertex(m, p, n, {float(j) / float(segments), 1.0f - float(i) / float(rings - 1)});
    }
  }
  // A row is segments + 1 long because of the seam vertex: with 12 segments, at(2, 3) is 2 * 13 +
  // 3 = 29.
  auto at = [&](int i, int j) { return uint32_t(i * (segments + 1) + j); };
  for (int i = 0; i + 1 < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      // All vertices of a pole ring coincide, so the triangle with two corners on that ring would
      // have no area. Skipping it leaves one triangle per segment there.
      bool topPole = latitudes[size_t(i)] <= 1e-6f;
      bool bottomPole = latitudes[size_t(i + 1)] >= kPi - 1e-6f;
      if (!topPole) AddTriangle(m, at(i, j), at(i, j + 1), at(i + 1, j + 1));
      if (!bottomPole) AddTriangle(m, at(i, j), at(i + 1, j + 1), at(i + 1, j));
    }
  return m;
}

// Round primitives keep their side counts low: with smooth normals 12 sides read as round, and a
// software rasteriser pays for every triangle of every one of hundreds of parts.
constexpr int kRoundSides = 12;

Mesh MakeSphere() {
  const int rings = 8;
  std::vector<float> lat;
  for (int i = 0; i <= rings; ++i) lat.push_back(kPi * float(i) / float(rings));
  return MakeLatLong(0.5f, kRoundSides, lat, [](int) { return 0.0f; });
}

Mesh MakeCapsule() {
  const int half = 4;
  std::vector<float> lat;
  for (int i = 0; i <= half; ++i) lat.push_back(0.5f * kPi * float(i) / float(half));
  // The equator is listed twice, as rings 4 and 5. One is shifted up by 0.25 and the other down by
  // 0.25, so the band between them forms the straight wall, and the 0.25 radius brings the total
  // height to 1.
  for (int i = 0; i <= half; ++i) lat.push_back(0.5f * kPi + 0.5f * kPi * float(i) / float(half));
  return MakeLatLong(0.25f, kRoundSides, lat, [](int i) { return i <= half ? 0.25f : -0.25f; });
}

// The cap has its own rim vertices because the side's normals point outwards, not along y. The
// texture is projected flat from above, so no seam vertex is needed and the modulo closes the fan.
void AddCap(Mesh& m, int segments, float y, float radius, float ny) {
  uint32_t centre = AddVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  uint32_t first = uint32_t(m.vertices.size());
  for (int j = 0; j < segments; ++j) {
    float phi = 2 * kPi * float(j) / float(segments);
    float x = std::cos(phi), z = std::sin(phi);
    AddVertex(m, {x * radius, y, z * radius}, {0, ny, 0}, {0.5f + 0.5f * x, 0.5f + 0.5f * z});
  }
  for (int j = 0; j < segments; ++j) AddTriangle(m, centre, first + uint32_t(j), first + uint32_t((j + 1) % segments));
}

Mesh MakeCylinder() {
  const int seg = kRoundSides;
  Mesh m;
  for (int j = 0; j <= seg; ++j) {
    float phi = 2 * kPi * float(j) / float(seg);
    Vec3 n{std::cos(phi), 0, std::sin(phi)};
    float u = float(j) / float(seg);
    AddVertex(m, n * 0.5f + Vec3{0, -0.5f, 0}, n, {u, 0});
    AddVertex(m, n * 0.5f + Vec3{0, 0.5f, 0}, n, {u, 1});
  }
  for (int j = 0; j < seg; ++j) {
    // Side vertices alternate bottom and top, so column j starts at 2 * j and the next column is
    // two further on.
    uint32_t b0 = uint32_t(2 * j), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    AddTriangle(m, b0, t0, t1);
    AddTriangle(m, b0, t1, b1);
  }
  AddCap(m, seg, 0.5f, 0.5f, 1);
  AddCap(m, seg, -0.5f, 0.5f, -1);
  return m;
}

Mesh MakeCone() {
  const int seg = kRoundSides;
  Mesh m;
  for (int j = 0; j < seg; ++j) {
    float a0 = 2 * kPi * float(j) / float(seg), a1 = 2 * kPi * float(j + 1) / float(seg), am = 0.5f * (a0 + a1);
    // The side drops 1 while moving out 0.5, so its normal rises 0.5 for every 1 outwards.
    auto sideNormal = [](float a) { return glm::normalize(Vec3{std::cos(a), 0.5f, std::sin(a)}); };
    uint32_t i0 = AddVertex(m, {0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0)}, sideNormal(a0), {float(j) / seg, 0});
    uint32_t i1 = AddVertex(m, {0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1)}, sideNormal(a1), {float(j + 1) / seg, 0});
    // Each side has an apex vertex of its own, with the normal of the side's middle angle; one
    // shared tip could not face all sides.
    uint32_t ia = AddVertex(m, {0, 0.5f, 0}, sideNormal(am), {(float(j) + 0.5f) / seg, 1});
    AddTriangle(m, i0, ia, i1);
  }
  AddCap(m, seg, -0.5f, 0.5f, -1);
  return m;
}

Mesh MakeTorus() {
  const int major = kRoundSides, minor = 6;
  // R + r = 0.5 keeps the ring inside the unit cube, and R - r = 0.2 is the radius of the hole.
  const float R = 0.35f, r = 0.15f;
  Mesh m;
  for (int i = 0; i <= major; ++i) {
    float theta = 2 * kPi * float(i) / float(major);
    for (int j = 0; j <= minor; ++j) {
      float phi = 2 * kPi * float(j) / float(minor);
      Vec3 n{std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)};
      Vec3 p{(R + r * std::cos(phi)) * std::cos(theta), r * std::sin(phi), (R + r * std::cos(phi)) * std::sin(theta)};
      AddVertex(m, p, n, {float(i) / float(major), float(j) / float(minor)});
    }
  }
  auto at = [&](int i, int j) { return uint32_t(i * (minor + 1) + j); };
  for (int i = 0; i < major; ++i)
    for (int j = 0; j < minor; ++j) {
      AddTriangle(m, at(i, j), at(i + 1, j), at(i + 1, j + 1));
      AddTriangle(m, at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  return m;
}

Mesh Squashed(const Mesh& src) {
  const Vec3 s{1.2f, 0.3f, 1.2f};
  Mesh m(src);
  for (auto& v : m.vertices) {
    v.position *= s;
    // Normals scale by the inverse, or they would no longer be perpendicular to the squashed
    // surface: (0.71, 0.71, 0) becomes about (0.24, 0.97, 0), steeper as the shape flattens.
    v.normal = NormalizedOrZero(v.normal / s);
  }
  return m;
}

struct Catalogue {
  // std::less<> lets FindPrimitiveMesh look up a string_view without building a std::string.
  std::map<std::string, MeshPtr, std::less<>> meshes;
  std::vector<std::string> names;

  Catalogue() {
    Add("box", MakeBox());
    Add("roundedBox", MakeRoundedBox());
    Add("plane", MakePlane());
    Add("quad", MakeQuad());
    Add("sphere", MakeSphere());
    Add("capsule", MakeCapsule());
    Add("cylinder", MakeCylinder());
    Add("cone", MakeCone());
    Add("torus", MakeTorus());
  }
  void Add(const std::string& name, Mesh m) {
    Finish(m, name);
    // Copied after Finish so the twin starts with corrected winding, and before m is moved away
    // below. Vertex count and order stay equal, which a blend target needs. The twin then needs
    // its own Finish, because its positions changed and the copied bounds are stale.
    Mesh flat = Squashed(m);
    Finish(flat, name + "Flat");
    meshes[name] = std::make_shared<const Mesh>(std::move(m));
    meshes[name + "Flat"] = std::make_shared<const Mesh>(std::move(flat));
    names.push_back(name);
  }
  static void Finish(Mesh& m, const std::string& name) {
    m.name = name;
    m.OrientTrianglesToNormals();
    m.RecalculateBounds();
  }
};

const Catalogue& TheCatalogue() {
  static const Catalogue c;
  return c;
}

}  // namespace

uint64_t detail::NextMeshId() { return g_nextMeshId++; }

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    _min = _max = Vec3{0};
    return;
  }
  _min = _max = vertices[0].position;
  for (auto& v : vertices) {
    _min = glm::min(_min, v.position);
    _max = glm::max(_max, v.position);
  }
}

void Mesh::OrientTrianglesToNormals() {
  // Writing t + 2 < size skips an incomplete last triangle and avoids the unsigned wrap that size
  // - 2 would give on an empty list. Indices are not checked here and must already be in range.
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const auto& a = vertices[indices[t]];
    const auto& b = vertices[indices[t + 1]];
    const auto& c = vertices[indices[t + 2]];
    Vec3 g = glm::cross(b.position - a.position, c.position - a.position);
    // Swapping two corners reverses the winding. A triangle without area gives 0 and is left
    // alone.
    if (glm::dot(g, a.normal + b.normal + c.normal) < 0) std::swap(indices[t + 1], indices[t + 2]);
  }
}

bool Mesh::IsValid() const {
  if (indices.empty() || indices.size() % 3 != 0) return false;
  for (uint32_t i : indices)
    if (i >= vertices.size()) return false;
  return true;
}

MeshPtr FindPrimitiveMesh(std::string_view name) {
  auto& c = TheCatalogue();
  auto it = c.meshes.find(name);
  return it == c.meshes.end() ? nullptr : it->second;
}

const std::vector<std::string>& PrimitiveMeshNames() { return TheCatalogue().names; }

}  // namespace wc
