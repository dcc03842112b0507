// Inside the solver: the scratch arrays of a step and the colliders' geometry as the projection
// reads it. Only engine/fluid's .cpp files include this.
#pragma once

#include "engine/fluid/FluidSolver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wc::fluid {

// Four floats moved and added as one value (the compiler's vector extension: one SSE or NEON
// register). A pair's kernel values and a particle's sums over its pairs are kept this way, so a
// pass over the pairs reads one 16-byte record per pair and adds into a neighbour in one go.
typedef float Float4 __attribute__((vector_size(16)));
// Four lanes of comparison results (all bits set where true), to choose lanes with.
typedef int32_t Int4 __attribute__((vector_size(16)));

// Solver-space geometry of the colliders near the particles, flattened so the projection loop
// reads plain floats. Box2D builds it (hulls, normals, validation) in FluidShapes.cpp.
struct GeometrySet {
  enum Kind : uint8_t { kPolygon, kCircle, kEdges };
  struct Item {
    Kind kind = kPolygon;
    int first = 0;  // into the vertex arrays
    int count = 0;  // polygon vertices, or chain vertices (count - 1 segments, count with loop)
    bool loop = false;
    float radius = 0;  // circle radius
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    int32_t filter = kFilterAll;
  };
  std::vector<Item> items;
  std::vector<float> vx, vy;  // vertices (circle: its centre)
  std::vector<float> nx, ny;  // polygon: outward face normals; edges: the left normal of each segment
  void Clear() {
    items.clear();
    vx.clear();
    vy.clear();
    nx.clear();
    ny.clear();
  }
};

// Appends a collider's geometry in solver space. False with `why` when it cannot be built.
bool AppendGeometry(const Collider& c, GeometrySet& out, std::string* why);

// Scratch of one solver's step. Arrays are in step order (sorted by grid cell at the start of the
// step) and keep their capacity, so a step allocates nothing once the solver has warmed up.
struct SolverWork {
  int n = -1;
  std::vector<int> slot;  // step index -> solver slot
  // State.
  std::vector<float> x, y, px, py, vx, vy;
  std::vector<float> bx, by;  // predicted positions when the neighbour lists were made
  // Per-particle constants of the step.
  std::vector<float> invMass, mass, radius, invRest, gravityScale;
  std::vector<float> visc, vort, tension, drag, press, diffuse;
  std::vector<int32_t> phase, filter;
  std::vector<uint8_t> fluid;
  // Density solve.
  std::vector<float> density, a;
  // Per particle: the density pass's sums (density, gradient x, y, squared gradients), then the
  // correction pass's moves (lanes 1 and 2).
  std::vector<Float4> sums, moves;
  std::vector<Float4> spreadA;  // each particle's multiplier in all four lanes
  // Fluid pairs (i, j). The first `pairs` entries are used; they come in rows, one per particle in cell order (order[a]), row a ending at
  // rowEnd[a], so a pass keeps particle i's sums in registers.
  int pairs = 0;
  // The long lists (kernel radius plus skin) the short ones are taken from each substep.
  int widePairs = 0;
  std::vector<int32_t> wj, wRowEnd;
  bool pairsValid = false;
  // The short lists (the pair arrays below) reach `margin` past the kernel radius when they come
  // from the long ones, and serve while no particle has moved half of it from (cx, cy).
  bool shortValid = false;
  float margin = 0;
  std::vector<float> cx, cy;
  float skin = 0;            // how much longer than the kernel radius the lists reach
  uint64_t pairsKind = 0;    // the kernel radius and rules they were made for
  uint64_t activeVersion = ~0ull;  // the solver's active set the order belongs to
  int stepsSinceSort = 1 << 20;    // since the step order was last sorted by cell
  std::vector<int32_t> pi, pj, rowEnd;
  // The separations i - j (pdx, pdy) until the kernels turn them into `pk`: {weight, gradient at
  // i x, y, squared gradient}. `pi` (the first particle of each pair) is filled only for the passes
  // that walk the pairs out of row order (FillPairOwners).
  std::vector<float> pdx, pdy;
  std::vector<Float4> pk;
  // Pairs whose two particles sat on one spot when their separations were taken, and their first
  // particles (their kernels need a direction of their own).
  std::vector<int32_t> onSpot, onSpotI;
  // Contact pairs between particles where one is not fluid.
  std::vector<int32_t> ci, cj;
  // Grid.
  std::vector<int32_t> cellOf, cellStart, order, sortTmp;
  float gridMinX = 0, gridMinY = 0, cell = 1;
  int gridW = 1, gridH = 1;
  // Colliders.
  GeometrySet geometry;
  std::vector<uint64_t> geometryKeys;  // (key, version) pairs the geometry was built from
  bool geometryOk = true;
  std::vector<int32_t> candParticle, candItem;
  // The push direction of each particle's last projection in a substep, kept zero but for the
  // particles in touchedList (marked in `touched`), which the friction pass clears.
  std::vector<float> contactNx, contactNy;
  std::vector<uint8_t> touched;
  std::vector<int32_t> touchedList;
  // Post-solve passes.
  std::vector<float> vol, tmpX, tmpY, omega, normalX, normalY;
  std::vector<float> ud[4];
  std::vector<float> sortBuffer;
  std::vector<int32_t> sortBufferI;
  std::vector<uint8_t> sortBufferB;
  // Reports that the main thread raises after the step (a worker may not report).
  int repairedPositions = 0;
  std::vector<std::string> geometryErrors;
};

}  // namespace wc::fluid
