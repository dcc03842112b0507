// One solver step: position-based fluids in the x-y plane.
//
// Per step: the active particles are gathered from the solver's arrays into step order (the order
// of the last step while the same particles are active; re-sorted by grid cell whenever the
// neighbour lists are made again) and the substep count is chosen from the fastest particle. Per
// substep: gravity and prediction; the neighbour lists, from a uniform grid, every interacting
// pair once (a calm fluid's lists reach a little past the kernel radius and serve until some
// particle has moved half of that margin; a fast one's are made exact every substep); then
// `iterations` Jacobi passes over the pairs (densities and the density constraint's multipliers,
// then the position corrections), particle contacts for non-fluid particles, and the projection
// out of the colliders; velocities from the moves. On the last substep XSPH viscosity, and where a
// particle asks for them vorticity confinement, surface tension, the atmosphere's drag and
// pressure and the diffusion of user data. The density constraint is one-sided (it only pushes
// apart), which keeps the free surface from clumping.
//
// The inner loops walk contiguous float arrays with no calls and no allocation once warmed up
// (the kernel arithmetic vectorises); everything the step needs lives in SolverWork, owned by its
// solver, so solvers may step on different threads.
#include "engine/fluid/FluidInternal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace wc::fluid {

struct SolverAccess {
  static uint64_t ActiveVersion(const Solver& s) { return s._activeVersion; }
};

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kStepsPerSort = 8;

template <class T>
void Fit(std::vector<T>& v, size_t n) {
  if (v.size() < n) v.resize(n);
}

struct Kernel {
  float h = 0, h2 = 0;
  float poly = 0;   // 4 / (pi h^8)
  float poly0 = 0;  // the weight at r = 0
  float spiky = 0;  // -30 / (pi h^5): the spiky kernel's slope factor
  float tiny = 0;   // pairs closer than this are parted along a fixed direction
  explicit Kernel(float radius) {
    h = radius;
    h2 = h * h;
    if (h <= 0) return;
    poly = 4.0f / (kPi * std::pow(h, 8.0f));
    poly0 = poly * h2 * h2 * h2;
    spiky = -30.0f / (kPi * std::pow(h, 5.0f));
    tiny = 1e-4f * h;
  }
};

// The stiffness of a full neighbourhood (the multiplier's denominator on a square lattice at the
// rest spacing), so the relaxation means the same at every particle size.
float LatticeStiffness(const Kernel& k, float spacing, float mass, float invMass, float invRest) {
  if (k.h <= 0 || spacing <= 0) return 1;
  int reach = int(std::ceil(k.h / spacing));
  float sum = 0;
  for (int a = -reach; a <= reach; ++a)
    for (int b = -reach; b <= reach; ++b) {
      if (!a && !b) continue;
      float r = spacing * std::sqrt(float(a * a + b * b));
      if (r >= k.h) continue;
      float t = k.h - r;
      float g = k.spiky * t * t;  // |grad W| = |W'(r)|
      sum += g * g;
    }
  return invMass * mass * mass * sum * invRest * invRest;
}

uint32_t PairHash(int a, int b) {
  uint32_t h = uint32_t(a) * 0x9E3779B1u ^ (uint32_t(b) + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// --- grid ---------------------------------------------------------------------------------------

void SetupGrid(SolverWork& w, float minX, float minY, float maxX, float maxY) {
  w.gridMinX = minX;
  w.gridMinY = minY;
  float inv = 1.0f / w.cell;
  long gw = long(std::min((maxX - minX) * inv, 8192.0f)) + 1;
  long gh = long(std::min((maxY - minY) * inv, 8192.0f)) + 1;
  // A few strays far from the rest must not make a huge grid: past the cap they share the border
  // cells, where their distances are still checked.
  const long cap = std::max<long>(4096, 4L * w.n);
  while (gw * gh > cap) {
    if (gw >= gh) gw = std::max<long>(1, gw * 3 / 4);
    else gh = std::max<long>(1, gh * 3 / 4);
  }
  w.gridW = int(gw);
  w.gridH = int(gh);
}

inline int CellCoord(float v, float origin, float inv, int dim) {
  float f = (v - origin) * inv;
  f = std::clamp(f, 0.0f, float(dim - 1));
  return int(f);
}

// Counting sort of the particles by the cells of (xs, ys): fills cellOf, cellStart and order.
void SortIntoCells(SolverWork& w, const float* xs, const float* ys) {
  const int n = w.n, cells = w.gridW * w.gridH;
  const float inv = 1.0f / w.cell;
  Fit(w.cellOf, size_t(n));
  Fit(w.order, size_t(n));
  w.cellStart.assign(size_t(cells) + 1, 0);
  for (int i = 0; i < n; ++i) {
    int c = CellCoord(ys[i], w.gridMinY, inv, w.gridH) * w.gridW + CellCoord(xs[i], w.gridMinX, inv, w.gridW);
    w.cellOf[size_t(i)] = c;
    ++w.cellStart[size_t(c) + 1];
  }
  for (int c = 0; c < cells; ++c) w.cellStart[size_t(c) + 1] += w.cellStart[size_t(c)];
  w.sortTmp.assign(w.cellStart.begin(), w.cellStart.end() - 1);
  for (int i = 0; i < n; ++i) w.order[size_t(w.sortTmp[size_t(w.cellOf[size_t(i)])]++)] = i;
}

// --- gathering and storing ---------------------------------------------------------------------

template <class T>
void Permute(std::vector<T>& v, const std::vector<int32_t>& order, int n, std::vector<T>& tmp) {
  Fit(tmp, size_t(n));
  for (int i = 0; i < n; ++i) tmp[size_t(i)] = v[size_t(order[size_t(i)])];
  for (int i = 0; i < n; ++i) v[size_t(i)] = tmp[size_t(i)];
}

struct StepFlags {
  bool viscosity = false, vorticity = false, tension = false, atmosphere = false, diffusion = false;
  bool uniformInteraction = false;  // every pair passes the phase and filter rules
  bool anyInteraction = true;
  bool anySolid = false;
  bool uniformMass = true;  // every particle has the same mass and inverse mass
  float hMax = 0, rMax = 0;
  float massAvg = 1, invRestAvg = 0;
};

// Gathers the active particles into the work arrays. The order of the last step is kept while
// the same particles are active (its neighbour lists may still serve); otherwise they come in
// activation order and the lists are rebuilt.
StepFlags Load(Solver& s, SolverWork& w) {
  StepFlags f;
  std::span<const int> active = s.ActiveSlots();
  const int n = int(active.size());
  const uint64_t version = SolverAccess::ActiveVersion(s);
  if (n != w.n || version != w.activeVersion) {
    w.slot.assign(active.begin(), active.end());
    w.pairsValid = false;
    w.stepsSinceSort = kStepsPerSort;
  }
  w.n = n;
  w.activeVersion = version;
  for (auto* v : {&w.x, &w.y, &w.px, &w.py, &w.bx, &w.by, &w.vx, &w.vy, &w.invMass, &w.mass, &w.radius, &w.invRest,
                  &w.gravityScale, &w.visc, &w.vort, &w.tension, &w.drag, &w.press, &w.diffuse, &w.density, &w.a,
                  &w.contactNx, &w.contactNy, &w.tmpX, &w.tmpY, &w.omega, &w.cx, &w.cy,
                  &w.normalX, &w.normalY, &w.vol})
    Fit(*v, size_t(n));
  Fit(w.sums, size_t(n));
  Fit(w.moves, size_t(n));
  Fit(w.spreadA, size_t(n));
  Fit(w.phase, size_t(n));
  Fit(w.filter, size_t(n));
  Fit(w.fluid, size_t(n));
  Fit(w.touched, size_t(n));

  double massSum = 0, invRestSum = 0;
  int massCount = 0, restCount = 0;
  const int32_t phase0 = n ? s.phases[size_t(w.slot[0])] : 0, filter0 = n ? s.filters[size_t(w.slot[0])] : 0;
  bool uniform = true;
  for (int i = 0; i < n; ++i) {
    size_t sl = size_t(w.slot[size_t(i)]);
    Vec4 p = s.positions[sl];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      Vec4 st = s.startPositions[sl];
      p = (std::isfinite(st.x) && std::isfinite(st.y)) ? Vec4(st.x, st.y, 0, 0) : Vec4(0);
      s.positions[sl].x = p.x;
      s.positions[sl].y = p.y;
      s.velocities[sl] = Vec4(0);
      ++w.repairedPositions;
    }
    Vec4 v = s.velocities[sl];
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
      v = Vec4(0);
      s.velocities[sl] = v;
      ++w.repairedPositions;
    }
    s.startPositions[sl] = s.positions[sl];
    w.x[size_t(i)] = p.x;
    w.y[size_t(i)] = p.y;
    w.vx[size_t(i)] = v.x;
    w.vy[size_t(i)] = v.y;
    float im = std::max(s.invMasses[sl], 0.0f);
    w.invMass[size_t(i)] = im;
    if (im > 0) {
      massSum += 1.0 / im;
      ++massCount;
    }
    w.radius[size_t(i)] = std::max(s.principalRadii[sl].x, 0.0f);
    int32_t ph = s.phases[sl];
    w.phase[size_t(i)] = ph;
    w.filter[size_t(i)] = s.filters[sl];
    uniform = uniform && ph == phase0 && s.filters[sl] == filter0;
    bool fl = (ph & kPhaseFluid) != 0;
    w.fluid[size_t(i)] = fl;
    float rest = s.restDensities[sl];
    w.invRest[size_t(i)] = fl && rest > 0 ? 1.0f / rest : 0.0f;
    if (fl && rest > 0) {
      invRestSum += 1.0 / rest;
      ++restCount;
    }
    w.gravityScale[size_t(i)] = fl ? -s.buoyancies[sl] : 1.0f;
    w.visc[size_t(i)] = fl ? std::max(s.viscosities[sl], 0.0f) : 0.0f;
    w.vort[size_t(i)] = fl ? std::max(s.vorticities[sl], 0.0f) : 0.0f;
    w.tension[size_t(i)] = fl ? std::max(s.surfaceTensions[sl], 0.0f) : 0.0f;
    w.drag[size_t(i)] = fl ? std::max(s.atmosphericDrag[sl], 0.0f) : 0.0f;
    w.press[size_t(i)] = fl ? s.atmosphericPressure[sl] : 0.0f;
    w.diffuse[size_t(i)] = fl ? std::max(s.diffusion[sl], 0.0f) : 0.0f;
    f.viscosity |= w.visc[size_t(i)] > 0;
    f.vorticity |= w.vort[size_t(i)] > 0;
    f.tension |= w.tension[size_t(i)] > 0;
    f.atmosphere |= w.drag[size_t(i)] > 0 || w.press[size_t(i)] != 0;
    f.diffusion |= w.diffuse[size_t(i)] > 0;
    if (fl) f.hMax = std::max(f.hMax, s.smoothingRadii[sl]);
    else f.anySolid = true;
    f.rMax = std::max(f.rMax, w.radius[size_t(i)]);
  }
  f.massAvg = massCount ? float(massSum / massCount) : 1.0f;
  f.invRestAvg = restCount ? float(invRestSum / restCount) : 0.0f;
  for (int i = 0; i < n; ++i) {
    float im = w.invMass[size_t(i)];
    w.mass[size_t(i)] = im > 0 ? 1.0f / im : f.massAvg;
    f.uniformMass = f.uniformMass && im == w.invMass[0];
  }
  f.uniformInteraction = uniform && PhasesInteract(phase0, phase0) && FiltersCollide(filter0, filter0);
  f.anyInteraction = !uniform || f.uniformInteraction;
  if (f.diffusion)
    for (int k = 0; k < 4; ++k) {
      Fit(w.ud[k], size_t(n));
      for (int i = 0; i < n; ++i) w.ud[k][size_t(i)] = s.userData[size_t(w.slot[size_t(i)])][k];
    }
  // The neighbour lists were made for one kernel radius and one set of phases and filters.
  const uint64_t kind = (uint64_t(std::bit_cast<uint32_t>(f.hMax)) << 32) ^ std::bit_cast<uint32_t>(f.rMax) ^
                        (uint64_t(f.uniformInteraction) << 63) ^ (uint64_t(f.anySolid) << 62);
  if (kind != w.pairsKind || !f.uniformInteraction) w.pairsValid = false;
  w.pairsKind = kind;
  return f;
}

// Reorders the particles by grid cell of their predicted positions, so neighbours sit close in
// memory until the next rebuild.
void SortWork(SolverWork& w, const StepFlags& f) {
  const int n = w.n;
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (int i = 0; i < n; ++i) {
    minX = std::min(minX, w.px[size_t(i)]);
    minY = std::min(minY, w.py[size_t(i)]);
    maxX = std::max(maxX, w.px[size_t(i)]);
    maxY = std::max(maxY, w.py[size_t(i)]);
  }
  SetupGrid(w, minX, minY, maxX, maxY);
  SortIntoCells(w, w.px.data(), w.py.data());
  std::vector<float>& tf = w.sortBuffer;
  std::vector<int32_t>& ti = w.sortBufferI;
  for (auto* v : {&w.x, &w.y, &w.px, &w.py, &w.vx, &w.vy, &w.invMass, &w.mass, &w.radius, &w.invRest, &w.gravityScale,
                  &w.visc, &w.vort, &w.tension, &w.drag, &w.press, &w.diffuse})
    Permute(*v, w.order, n, tf);
  Permute(w.slot, w.order, n, ti);
  Permute(w.phase, w.order, n, ti);
  Permute(w.filter, w.order, n, ti);
  Permute(w.fluid, w.order, n, w.sortBufferB);
  if (f.diffusion)
    for (auto& u : w.ud) Permute(u, w.order, n, tf);
}

void Store(Solver& s, SolverWork& w, const StepFlags& f) {
  for (int i = 0; i < w.n; ++i) {
    size_t sl = size_t(w.slot[size_t(i)]);
    s.positions[sl].x = w.x[size_t(i)];
    s.positions[sl].y = w.y[size_t(i)];
    s.velocities[sl].x = w.vx[size_t(i)];
    s.velocities[sl].y = w.vy[size_t(i)];
    s.densities[sl] = w.density[size_t(i)];
    if (f.diffusion)
      for (int k = 0; k < 4; ++k) s.userData[sl][k] = w.ud[k][size_t(i)];
  }
}

// --- neighbours ---------------------------------------------------------------------------------

// Lists every interacting pair once. With a skin the lists are long (kernel radius plus skin) and
// go to the wide arrays, to be shortened each substep by CompactPairs; without one they are exact
// and go straight to the pair arrays with their separations, ready for the first density pass.
void BuildPairs(SolverWork& w, float reach, float skin, const StepFlags& f) {
  const int n = w.n;
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (int i = 0; i < n; ++i) {
    minX = std::min(minX, w.px[size_t(i)]);
    minY = std::min(minY, w.py[size_t(i)]);
    maxX = std::max(maxX, w.px[size_t(i)]);
    maxY = std::max(maxY, w.py[size_t(i)]);
  }
  SetupGrid(w, minX, minY, maxX, maxY);
  SortIntoCells(w, w.px.data(), w.py.data());
  const bool exact = skin <= 0;
  Fit(w.wRowEnd, size_t(n));
  Fit(w.rowEnd, size_t(n));
  int32_t* rowEnd = exact ? w.rowEnd.data() : w.wRowEnd.data();
  w.widePairs = 0;
  w.pairs = 0;
  w.ci.clear();
  w.cj.clear();
  if (!f.anyInteraction) {
    std::fill_n(rowEnd, n, 0);
    return;
  }

  const float* px = w.px.data();
  const float* py = w.py.data();
  const uint8_t* fluid = w.fluid.data();
  const float* rad = w.radius.data();
  const int32_t* order = w.order.data();
  const int32_t* start = w.cellStart.data();
  const float h2 = reach * reach;
  // The fast path: all fluid, all meeting each other; a pair is kept without a branch.
  const bool simple = f.uniformInteraction && !f.anySolid;
  const int gw = w.gridW, gh = w.gridH;
  int cursor = 0;
  size_t room = 0;
  int32_t* outJ = nullptr;
  float *outX = nullptr, *outY = nullptr;
  auto grow = [&](size_t need) {
    room = std::max(need, room * 2);
    if (exact) {
      Fit(w.pj, room);
      for (auto* v : {&w.pdx, &w.pdy}) Fit(*v, room);
      outJ = w.pj.data();
      outX = w.pdx.data();
      outY = w.pdy.data();
    } else {
      Fit(w.wj, room);
      outJ = w.wj.data();
    }
  };
  grow(size_t(8 * n + 64));

  auto slowTest = [&](int i, int j) {
    float dx = px[i] - px[j], dy = py[i] - py[j];
    float r2 = dx * dx + dy * dy;
    bool both = fluid[i] & fluid[j];
    if (both) {
      if (r2 >= h2) return;
    } else {
      float rr = (rad[i] + rad[j]) * 1.1f + skin;
      if (r2 >= rr * rr) return;
    }
    if (!f.uniformInteraction && !(PhasesInteract(w.phase[size_t(i)], w.phase[size_t(j)]) &&
                                   FiltersCollide(w.filter[size_t(i)], w.filter[size_t(j)])))
      return;
    if (both) {
      outJ[cursor] = j;
      if (exact) {
        outX[cursor] = dx;
        outY[cursor] = dy;
      }
      ++cursor;
    } else {
      w.ci.push_back(i);
      w.cj.push_back(j);
    }
  };
  // Right after the particles were reordered by cell, the cell order is the identity and the
  // candidates of a cell are contiguous in memory.
  bool identity = true;
  for (int a = 0; a < n && identity; ++a) identity = order[a] == a;
  auto range = [&](int i, int b0, int b1) {
    if (!simple) {
      for (int b = b0; b < b1; ++b) slowTest(i, order[b]);
      return;
    }
    // Locals, so the compiler need not fear that a store moved the cursor or the arrays.
    const float xi = px[i], yi = py[i];
    const float* __restrict x = px;
    const float* __restrict y = py;
    int32_t* __restrict oj = outJ;
    int at = cursor;
    if (exact) {
      float* __restrict ox = outX;
      float* __restrict oy = outY;
      for (int b = b0; b < b1; ++b) {
        const int j = identity ? b : order[b];
        const float dx = xi - x[j], dy = yi - y[j];
        oj[at] = j;
        ox[at] = dx;
        oy[at] = dy;
        at += dx * dx + dy * dy < h2;
      }
    } else {
      for (int b = b0; b < b1; ++b) {
        const int j = identity ? b : order[b];
        const float dx = xi - x[j], dy = yi - y[j];
        oj[at] = j;
        at += dx * dx + dy * dy < h2;
      }
    }
    cursor = at;
  };

  for (int cy = 0; cy < gh; ++cy) {
    for (int cx = 0; cx < gw; ++cx) {
      const int c = cy * gw + cx;
      const int b0 = start[c], b1 = start[c + 1];
      if (b0 == b1) continue;
      // The half stencil: this cell (later entries), the next one in the row, and the three
      // cells of the next row, which are contiguous in cell order. (Cells half the reach wide
      // test a third fewer candidates but cost as much again in cells to walk and count.)
      const int r0 = cx + 1 < gw ? start[c + 1] : 0, r1 = cx + 1 < gw ? start[c + 2] : 0;
      int n0 = 0, n1 = 0;
      if (cy + 1 < gh) {
        n0 = start[c + gw - (cx > 0 ? 1 : 0)];
        n1 = start[c + gw + (cx + 1 < gw ? 1 : 0) + 1];
      }
      const size_t most = size_t((b1 - b0) + (r1 - r0) + (n1 - n0));
      for (int a = b0; a < b1; ++a) {
        if (size_t(cursor) + most > room) grow(size_t(cursor) + most);
        const int i = order[a];
        range(i, a + 1, b1);
        range(i, r0, r1);
        range(i, n0, n1);
        rowEnd[a] = cursor;
      }
    }
  }
  if (exact) {
    w.pairs = cursor;
  } else {
    w.widePairs = cursor;
    Fit(w.pj, size_t(cursor));
    for (auto* v : {&w.pdx, &w.pdy}) Fit(*v, size_t(cursor));
  }
  Fit(w.pk, std::max(w.pdx.size(), size_t(cursor)));
}

// The pairs of the long lists that are within `reach` (the kernel radius and the short lists'
// margin) now, with their separations (what the first density pass of the substep starts from).
void CompactPairs(SolverWork& w, float reach) {
  const int n = w.n;
  const float* __restrict px = w.px.data();
  const float* __restrict py = w.py.data();
  const int32_t* __restrict order = w.order.data();
  const int32_t* __restrict wj = w.wj.data();
  const int32_t* __restrict wEnd = w.wRowEnd.data();
  int32_t* __restrict pj = w.pj.data();
  int32_t* __restrict rowEnd = w.rowEnd.data();
  float* __restrict pdx = w.pdx.data();
  float* __restrict pdy = w.pdy.data();
  const float h2 = reach * reach;
  int cursor = 0, q = 0;
  for (int a = 0; a < n; ++a) {
    const int end = wEnd[a];
    const int i = order[a];
    const float xi = px[i], yi = py[i];
    for (; q < end; ++q) {
      const int j = wj[q];
      const float dx = xi - px[j], dy = yi - py[j];
      pj[cursor] = j;
      pdx[cursor] = dx;
      pdy[cursor] = dy;
      cursor += dx * dx + dy * dy < h2;
    }
    rowEnd[a] = cursor;
  }
  w.pairs = cursor;
}

// The particles that may touch each collider item before the candidates are made again: those
// within `reach` of its bounds now. The grid was made where the particles were at the last
// rebuild of the lists, up to half a skin from here, so its cells are searched `slack` wider.
void BuildColliderCandidates(SolverWork& w, float reach, float slack) {
  w.candParticle.clear();
  w.candItem.clear();
  const float inv = 1.0f / w.cell;
  for (int it = 0; it < int(w.geometry.items.size()); ++it) {
    const GeometrySet::Item& g = w.geometry.items[size_t(it)];
    float lx = g.minX - reach, ly = g.minY - reach, hx = g.maxX + reach, hy = g.maxY + reach;
    int cx0 = CellCoord(lx - slack, w.gridMinX, inv, w.gridW), cx1 = CellCoord(hx + slack, w.gridMinX, inv, w.gridW);
    int cy0 = CellCoord(ly - slack, w.gridMinY, inv, w.gridH), cy1 = CellCoord(hy + slack, w.gridMinY, inv, w.gridH);
    for (int cy = cy0; cy <= cy1; ++cy) {
      int b0 = w.cellStart[size_t(cy * w.gridW + cx0)], b1 = w.cellStart[size_t(cy * w.gridW + cx1 + 1)];
      for (int b = b0; b < b1; ++b) {
        int i = w.order[size_t(b)];
        float x = w.px[size_t(i)], y = w.py[size_t(i)], r = w.radius[size_t(i)];
        if (x + r < lx || x - r > hx || y + r < ly || y - r > hy) continue;
        if (w.invMass[size_t(i)] <= 0 || !FiltersCollide(w.filter[size_t(i)], g.filter)) continue;
        w.candParticle.push_back(i);
        w.candItem.push_back(it);
      }
    }
  }
}

// --- collider projection ------------------------------------------------------------------------

// Moves (x, y) out of one collider item to at least r from its surface. (sx, sy) is where the
// particle was at the start of the substep: it decides the side of a thin edge, so a fast particle
// cannot slip through one. Returns the push direction in (nx, ny) when it moved the point.
inline bool Project(const GeometrySet& g, const GeometrySet::Item& it, float sx, float sy, float& x, float& y, float r,
                    float& nx, float& ny) {
  const float* vx = g.vx.data() + it.first;
  const float* vy = g.vy.data() + it.first;
  switch (it.kind) {
    case GeometrySet::kCircle: {
      float dx = x - vx[0], dy = y - vy[0];
      float d2 = dx * dx + dy * dy, rr = it.radius + r;
      if (d2 >= rr * rr) return false;
      float d = std::sqrt(d2);
      if (d < 1e-9f) {
        dx = 0;
        dy = 1;
        d = 1;
      }
      nx = dx / d;
      ny = dy / d;
      x = vx[0] + nx * rr;
      y = vy[0] + ny * rr;
      return true;
    }
    case GeometrySet::kPolygon: {
      const float* fnx = g.nx.data() + it.first;
      const float* fny = g.ny.data() + it.first;
      float best = -INFINITY;
      int face = 0;
      for (int k = 0; k < it.count; ++k) {
        float s = fnx[k] * (x - vx[k]) + fny[k] * (y - vy[k]);
        if (s > best) {
          best = s;
          face = k;
        }
      }
      if (best >= r) return false;
      if (best > 0) {
        // Outside: near the face, or nearer one of its corners.
        int k2 = face + 1 < it.count ? face + 1 : 0;
        float ex = vx[k2] - vx[face], ey = vy[k2] - vy[face];
        float u = (x - vx[face]) * ex + (y - vy[face]) * ey;
        float len2 = ex * ex + ey * ey;
        int corner = u <= 0 ? face : (u >= len2 ? k2 : -1);
        if (corner >= 0) {
          float dx = x - vx[corner], dy = y - vy[corner];
          float d2 = dx * dx + dy * dy;
          if (d2 >= r * r) return false;
          float d = std::sqrt(d2);
          if (d < 1e-9f) return false;
          nx = dx / d;
          ny = dy / d;
          x = vx[corner] + nx * r;
          y = vy[corner] + ny * r;
          return true;
        }
      }
      nx = fnx[face];
      ny = fny[face];
      x += nx * (r - best);
      y += ny * (r - best);
      return true;
    }
    case GeometrySet::kEdges: {
      const float* enx = g.nx.data() + it.first;
      const float* eny = g.ny.data() + it.first;
      float ex = vx[1] - vx[0], ey = vy[1] - vy[0];
      float len2 = ex * ex + ey * ey;
      float u = ((x - vx[0]) * ex + (y - vy[0]) * ey) / len2;
      if (u < 0 || u > 1) {
        int e = u < 0 ? 0 : 1;
        float dx = x - vx[e], dy = y - vy[e];
        float d2 = dx * dx + dy * dy;
        if (d2 >= r * r) return false;
        float d = std::sqrt(d2);
        if (d < 1e-9f) return false;
        nx = dx / d;
        ny = dy / d;
        x = vx[e] + nx * r;
        y = vy[e] + ny * r;
        return true;
      }
      float side = enx[0] * (sx - vx[0]) + eny[0] * (sy - vy[0]);
      float d = enx[0] * (x - vx[0]) + eny[0] * (y - vy[0]);
      if (side >= 0) {
        if (d >= r) return false;
        nx = enx[0];
        ny = eny[0];
        x += nx * (r - d);
        y += ny * (r - d);
      } else {
        if (d <= -r) return false;
        nx = -enx[0];
        ny = -eny[0];
        x += nx * (r + d);
        y += ny * (r + d);
      }
      return true;
    }
  }
  return false;
}

void Collide(SolverWork& w, bool record) {
  const GeometrySet& g = w.geometry;
  const size_t m = w.candParticle.size();
  for (size_t c = 0; c < m; ++c) {
    int i = w.candParticle[c];
    const GeometrySet::Item& it = g.items[size_t(w.candItem[c])];
    float x = w.px[size_t(i)], y = w.py[size_t(i)], nx = 0, ny = 0;
    const float r = w.radius[size_t(i)];
    // The candidates were taken a kernel radius around each item; most are farther from a solid
    // item than its bounds plus their own radius, which the projection would only find the long
    // way. (Not for edges: a particle that has crossed one from its start side is pulled back
    // from however far it went.)
    if (it.kind != GeometrySet::kEdges) {
      const float slack = 1.01f * r;
      if (x - it.maxX > slack || it.minX - x > slack || y - it.maxY > slack || it.minY - y > slack) continue;
    }
    if (!Project(g, it, w.x[size_t(i)], w.y[size_t(i)], x, y, r, nx, ny)) continue;
    w.px[size_t(i)] = x;
    w.py[size_t(i)] = y;
    if (record) {
      w.contactNx[size_t(i)] = nx;
      w.contactNy[size_t(i)] = ny;
      if (!w.touched[size_t(i)]) {
        w.touched[size_t(i)] = 1;
        w.touchedList.push_back(i);
      }
    }
  }
}

// --- the density solve ---------------------------------------------------------------------------

// The separations of every pair at the current positions (scalar: it gathers).
void PairDeltas(SolverWork& w) {
  const int n = w.n;
  const float* __restrict px = w.px.data();
  const float* __restrict py = w.py.data();
  const int32_t* __restrict order = w.order.data();
  const int32_t* __restrict rowEnd = w.rowEnd.data();
  const int32_t* __restrict pj = w.pj.data();
  float* __restrict pdx = w.pdx.data();
  float* __restrict pdy = w.pdy.data();
  int p = 0;
  for (int a = 0; a < n; ++a) {
    const int end = rowEnd[a];
    const int i = order[a];
    const float xi = px[i], yi = py[i];
    for (; p < end; ++p) {
      pdx[p] = xi - px[pj[p]];
      pdy[p] = yi - py[pj[p]];
    }
  }
}

// The first particle of every pair, for the passes that walk the pairs in one flat loop.
void FillPairOwners(SolverWork& w) {
  Fit(w.pi, size_t(w.pairs));
  int32_t* __restrict pi = w.pi.data();
  int p = 0;
  for (int a = 0; a < w.n; ++a) {
    const int end = w.rowEnd[size_t(a)], i = w.order[size_t(a)];
    for (; p < end; ++p) pi[p] = i;
  }
}

// Lists the pairs of [p0, p0 + m) whose two particles sit on one spot, with their first particles
// (the row each lies in).
void NoteSpots(SolverWork& w, int p0, int m, float tiny2) {
  const int32_t* rowEnd = w.rowEnd.data();
  for (int p = p0; p < p0 + m; ++p) {
    const float dx = w.pdx[size_t(p)], dy = w.pdy[size_t(p)];
    if (!(dx * dx + dy * dy < tiny2)) continue;
    const int row = int(std::upper_bound(rowEnd, rowEnd + w.n, p) - rowEnd);
    w.onSpot.push_back(p);
    w.onSpotI.push_back(w.order[size_t(row)]);
  }
}

// Four pairs' weights, gradients x, gradients y and squared gradients, a lane a pair, turned into
// the four pairs' records {weight, x, y, squared}.
inline void Transpose(Float4 a, Float4 b, Float4 c, Float4 d, Float4* out) {
  const Float4 ab0 = __builtin_shufflevector(a, b, 0, 4, 1, 5), ab1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
  const Float4 cd0 = __builtin_shufflevector(c, d, 0, 4, 1, 5), cd1 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
  out[0] = __builtin_shufflevector(ab0, cd0, 0, 1, 4, 5);
  out[1] = __builtin_shufflevector(ab0, cd0, 2, 3, 6, 7);
  out[2] = __builtin_shufflevector(ab1, cd1, 0, 1, 4, 5);
  out[3] = __builtin_shufflevector(ab1, cd1, 2, 3, 6, 7);
}

// The kernel weight and gradient of every pair from its separation: straight-line arithmetic over
// floats, which the compiler vectorises, a block of pairs at a time into lane arrays that stay in
// the first-level cache; then four pairs at a time turned into the records the passes read (the
// compiler, left to write the records lane by lane itself, spends more on the scattered stores
// than on the arithmetic).
void PairKernels(SolverWork& w, const Kernel& k) {
  const int pairs = w.pairs;
  const float* __restrict pdx = w.pdx.data();
  const float* __restrict pdy = w.pdy.data();
  Float4* __restrict records = w.pk.data();
  const float h = k.h, h2 = k.h2, poly = k.poly, spiky = k.spiky, tiny2 = k.tiny * k.tiny;
  constexpr int kBlock = 128;
  alignas(16) float lw[kBlock], lx[kBlock], ly[kBlock], lg[kBlock];
  w.onSpot.clear();
  w.onSpotI.clear();
  for (int p0 = 0; p0 < pairs; p0 += kBlock) {
    const int m = std::min(kBlock, pairs - p0);
    const float* __restrict bx = pdx + p0;
    const float* __restrict by = pdy + p0;
    int spots = 0;
    for (int q = 0; q < m; ++q) {
      const float dx = bx[q], dy = by[q];
      const float r2 = dx * dx + dy * dy;
      spots |= r2 < tiny2;
      const float rc = std::min(std::max(r2, tiny2), h2);
      const float qq = h2 - rc;
      const float r = std::sqrt(rc);
      const float t = h - r;
      const float gc = spiky * t * t / r;
      const float gx = gc * dx, gy = gc * dy;
      lw[q] = poly * qq * qq * qq;
      lx[q] = gx;
      ly[q] = gy;
      lg[q] = gx * gx + gy * gy;
    }
    Float4* out = records + p0;
    int q = 0;
    for (; q + 4 <= m; q += 4) {
      Float4 a, b, c, d;
      std::memcpy(&a, lw + q, sizeof a);
      std::memcpy(&b, lx + q, sizeof b);
      std::memcpy(&c, ly + q, sizeof c);
      std::memcpy(&d, lg + q, sizeof d);
      Transpose(a, b, c, d, out + q);
    }
    for (; q < m; ++q) out[q] = Float4{lw[q], lx[q], ly[q], lg[q]};
    if (spots) [[unlikely]]
      NoteSpots(w, p0, m, tiny2);
  }
  // Two particles on one spot (born from one distribution point, or pressed into one corner) have
  // no direction to part in: give the pair one of its own, the same in every run. A pocket keeps
  // a few such pairs in its corners all the time; the kernel pass above listed them.
  Float4* pk = w.pk.data();
  const int32_t* pj = w.pj.data();
  for (size_t s = 0; s < w.onSpot.size(); ++s) {
    const int q = w.onSpot[s], i = w.onSpotI[s];
    const float ang = float(PairHash(w.slot[size_t(i)], w.slot[size_t(pj[q])]) & 0xFFFF) * (6.2831853f / 65536.0f);
    const float t = h - k.tiny;
    const float g = spiky * t * t;
    const float gx = g * std::cos(ang), gy = g * std::sin(ang);
    pk[q] = Float4{pk[q][0], gx, gy, gx * gx + gy * gy};
  }
}

// The sums over each particle's pairs, into `sums`: {density, gradient x, y, the mass-weighted
// squared gradients}, the masses applied.
void DensityPass(SolverWork& w, const Kernel& k, bool uniformMass, bool deltasReady) {
  if (!deltasReady) PairDeltas(w);
  PairKernels(w, k);
  const int n = w.n;
  // `sums` is all zeros here: the multipliers clear each entry as they read it.
  Float4* __restrict sums = w.sums.data();
  const Float4 zero = {0, 0, 0, 0};
  float* __restrict dens = w.density.data();
  const float* __restrict mass = w.mass.data();
  const float* __restrict im = w.invMass.data();
  const int32_t* __restrict order = w.order.data();
  const int32_t* __restrict rowEnd = w.rowEnd.data();
  const int32_t* __restrict pj = w.pj.data();
  const Float4* __restrict pk = w.pk.data();
  // j's gradient is the negative of i's.
  const Float4 mirror = {1, -1, -1, 1};
  int p = 0;
  if (uniformMass) {
    // Plain sums; the masses are applied once per particle below.
    for (int a = 0; a < n; ++a) {
      const int end = rowEnd[a];
      if (p == end) continue;
      const int i = order[a];
      Float4 si = zero;
      for (; p < end; ++p) {
        const Float4 v = pk[p];
        si += v;
        sums[pj[p]] += v * mirror;
      }
      sums[i] += si;
    }
    const float m = n ? mass[0] : 1, wm2 = n ? im[0] * m * m : 0, self = m * k.poly0;
    const Float4 scale = {m, m, m, wm2}, offset = {self, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
      sums[i] = offset + scale * sums[i];
      dens[i] = sums[i][0];
    }
    return;
  }
  for (int a = 0; a < n; ++a) {
    const int end = rowEnd[a];
    if (p == end) continue;
    const int i = order[a];
    const float mi = mass[i], wmi = im[i] * mi * mi;
    const Float4 toJ = Float4{mi, mi, mi, wmi} * mirror;
    Float4 si = zero;
    for (; p < end; ++p) {
      const int j = pj[p];
      const Float4 v = pk[p];
      const float mj = mass[j];
      si += Float4{mj, mj, mj, im[j] * mj * mj} * v;
      sums[j] += toJ * v;
    }
    sums[i] += si;
  }
  for (int i = 0; i < n; ++i) {
    sums[i][0] += mass[i] * k.poly0;
    dens[i] = sums[i][0];
  }
}

// The density constraint's multipliers, divided by the rest density, into `a`. The constraint is
// one-sided: an under-dense particle asks nothing.
void Multipliers(SolverWork& w, float eps) {
  const int n = w.n;
  Float4* __restrict sums = w.sums.data();
  const float* __restrict ir = w.invRest.data();
  const float* __restrict im = w.invMass.data();
  float* __restrict a = w.a.data();
  Float4* __restrict spread = w.spreadA.data();
  const Float4 zero = {0, 0, 0, 0};
  int i = 0;
  // Four particles at a time, their sums turned lane-wise (densities, gradients x, y, squared
  // gradients), so each line below is one vector operation; the same arithmetic as the loop
  // after it.
  for (; i + 4 <= n; i += 4) {
    Float4 t[4];
    Transpose(sums[i], sums[i + 1], sums[i + 2], sums[i + 3], t);
    sums[i] = sums[i + 1] = sums[i + 2] = sums[i + 3] = zero;  // ready for the next density pass
    Float4 iri, imi;
    std::memcpy(&iri, ir + i, sizeof iri);
    std::memcpy(&imi, im + i, sizeof imi);
    const Float4 c = t[0] * iri - 1.0f;
    const Float4 denom = (imi * (t[1] * t[1] + t[2] * t[2]) + t[3]) * iri * iri + eps;
    const Float4 asks = -c / denom * iri;
    const Int4 under = c > 0;  // all bits set where the particle is over-dense
    const Float4 out = std::bit_cast<Float4>(under & std::bit_cast<Int4>(asks));
    std::memcpy(a + i, &out, sizeof out);
    spread[i] = __builtin_shufflevector(out, out, 0, 0, 0, 0);
    spread[i + 1] = __builtin_shufflevector(out, out, 1, 1, 1, 1);
    spread[i + 2] = __builtin_shufflevector(out, out, 2, 2, 2, 2);
    spread[i + 3] = __builtin_shufflevector(out, out, 3, 3, 3, 3);
  }
  for (; i < n; ++i) {
    const Float4 s = sums[i];
    sums[i] = zero;
    const float c = s[0] * ir[i] - 1.0f;
    const float denom = (im[i] * (s[1] * s[1] + s[2] * s[2]) + s[3]) * ir[i] * ir[i] + eps;
    a[i] = c > 0 ? -c / denom * ir[i] : 0.0f;
    spread[i] = Float4{a[i], a[i], a[i], a[i]};
  }
}

// The position corrections from the multipliers.
void CorrectionPass(SolverWork& w, bool uniformMass) {
  const int n = w.n;
  // `moves` is all zeros here: the last loop below clears each entry as it applies it.
  Float4* __restrict moves = w.moves.data();
  const Float4 zero = {0, 0, 0, 0};
  const float* __restrict a = w.a.data();
  const float* __restrict mass = w.mass.data();
  const float* __restrict im = w.invMass.data();
  const int32_t* __restrict order = w.order.data();
  const int32_t* __restrict rowEnd = w.rowEnd.data();
  const int32_t* __restrict pj = w.pj.data();
  const Float4* __restrict pk = w.pk.data();
  float* __restrict px = w.px.data();
  float* __restrict py = w.py.data();
  int p = 0;
  if (uniformMass) {
    // One mass: it cancels against its inverse, so a pair's move is the same value, once with
    // each sign, and needs no mass at all. The multipliers are read in all four lanes, from
    // records beside the moves (one index serves both, and no lane needs filling).
    const Float4* __restrict spread = w.spreadA.data();
    for (int r = 0; r < n; ++r) {
      const int end = rowEnd[r];
      if (p == end) continue;
      const int i = order[r];
      const Float4 ai = spread[i];
      Float4 si = zero;
      for (; p < end; ++p) {
        const int j = pj[p];
        const Float4 u = (ai + spread[j]) * pk[p];
        si += u;
        moves[j] -= u;
      }
      moves[i] += si;
    }
  } else {
    for (int r = 0; r < n; ++r) {
      const int end = rowEnd[r];
      if (p == end) continue;
      const int i = order[r];
      const float ai = a[i], mi = mass[i], imi = im[i];
      Float4 si = zero;
      for (; p < end; ++p) {
        const int j = pj[p];
        const float c = ai * mass[j] + a[j] * mi;
        si += c * pk[p];
        moves[j] -= (im[j] * c) * pk[p];
      }
      moves[i] += imi * si;
    }
  }
  for (int i = 0; i < n; ++i) {
    px[i] += moves[i][1];
    py[i] += moves[i][2];
    moves[i] = zero;
  }
}

void ContactPass(SolverWork& w) {
  const size_t m = w.ci.size();
  for (size_t c = 0; c < m; ++c) {
    const size_t i = size_t(w.ci[c]), j = size_t(w.cj[c]);
    float dx = w.px[i] - w.px[j], dy = w.py[i] - w.py[j];
    float rr = w.radius[i] + w.radius[j];
    float d2 = dx * dx + dy * dy;
    if (d2 >= rr * rr) continue;
    float wi = w.invMass[i], wj = w.invMass[j], ws = wi + wj;
    if (ws <= 0) continue;
    float d = std::sqrt(d2);
    if (d < 1e-9f) {
      float ang = float(PairHash(w.slot[i], w.slot[j]) & 0xFFFF) * (6.2831853f / 65536.0f);
      dx = std::cos(ang);
      dy = std::sin(ang);
      d = 1;
      d2 = 0;
    }
    float pen = (rr - std::sqrt(d2)) / ws;
    float nx = dx / d, ny = dy / d;
    w.px[i] += nx * pen * wi;
    w.py[i] += ny * pen * wi;
    w.px[j] -= nx * pen * wj;
    w.py[j] -= ny * pen * wj;
  }
}

// --- after the solve ----------------------------------------------------------------------------

// XSPH's velocity changes into (tx, ty), a row of pairs at a time: particle i's own values and
// its running change stay in registers while its row is walked (no other pair of the row
// touches them, so the sums come out as when every pair read and wrote them in memory). `pv` is
// each particle's viscosity coefficient for this step.
void Xsph(int n, const int32_t* __restrict order, const int32_t* __restrict rowEnd, const int32_t* __restrict pj,
          const Float4* __restrict pk, const float* __restrict vx, const float* __restrict vy,
          const float* __restrict pv, const float* __restrict vol, float* __restrict tx, float* __restrict ty) {
  int p = 0;
  for (int a = 0; a < n; ++a) {
    const int end = rowEnd[a];
    if (p == end) continue;
    const int i = order[a];
    const float vxi = vx[i], vyi = vy[i], pvi = pv[i], voli = vol[i];
    float sx = tx[i], sy = ty[i];
    for (; p < end; ++p) {
      const int j = pj[p];
      const float wgt = pk[p][0];
      const float dvx = vx[j] - vxi, dvy = vy[j] - vyi;
      const float ci = pvi * vol[j] * wgt, cj = pv[j] * voli * wgt;
      sx += ci * dvx;
      sy += ci * dvy;
      tx[j] -= cj * dvx;
      ty[j] -= cj * dvy;
    }
    tx[i] = sx;
    ty[i] = sy;
  }
}

void ViscosityAndSurface(SolverWork& w, const Kernel& k, const StepFlags& f, float hs) {
  const int n = w.n;
  const int pairs = w.pairs;
  for (int i = 0; i < n; ++i) w.vol[size_t(i)] = w.mass[size_t(i)] / w.density[size_t(i)];
  const float* vol = w.vol.data();
  float* vx = w.vx.data();
  float* vy = w.vy.data();

  if (f.viscosity) {
    // XSPH: each particle's velocity moves toward its neighbours' weighted mean; the coefficient
    // is per 1/60 s, so the fluid is as thick at any step length.
    const float per = std::min(1.0f, hs * 60.0f);
    float* tx = w.tmpX.data();
    float* ty = w.tmpY.data();
    float* pv = w.omega.data();  // free until the vorticity below
    std::fill_n(tx, n, 0.0f);
    std::fill_n(ty, n, 0.0f);
    for (int i = 0; i < n; ++i) pv[i] = per * w.visc[size_t(i)];
    Xsph(n, w.order.data(), w.rowEnd.data(), w.pj.data(), w.pk.data(), vx, vy, pv, vol, tx, ty);
    for (int i = 0; i < n; ++i) {
      vx[i] += tx[i];
      vy[i] += ty[i];
    }
  }

  if (f.vorticity) {
    float* om = w.omega.data();
    std::fill_n(om, n, 0.0f);
    for (int p = 0; p < pairs; ++p) {
      const int i = w.pi[size_t(p)], j = w.pj[size_t(p)];
      const float dvx = vx[j] - vx[i], dvy = vy[j] - vy[i];
      const float cross = dvx * w.pk[size_t(p)][2] - dvy * w.pk[size_t(p)][1];
      om[i] += vol[j] * cross;
      om[j] += vol[i] * cross;
    }
    float* ex = w.normalX.data();
    float* ey = w.normalY.data();
    std::fill_n(ex, n, 0.0f);
    std::fill_n(ey, n, 0.0f);
    for (int p = 0; p < pairs; ++p) {
      const int i = w.pi[size_t(p)], j = w.pj[size_t(p)];
      const float diff = std::abs(om[j]) - std::abs(om[i]);
      ex[i] += vol[j] * diff * w.pk[size_t(p)][1];
      ey[i] += vol[j] * diff * w.pk[size_t(p)][2];
      ex[j] += vol[i] * diff * w.pk[size_t(p)][1];
      ey[j] += vol[i] * diff * w.pk[size_t(p)][2];
    }
    for (int i = 0; i < n; ++i) {
      float len = std::sqrt(ex[i] * ex[i] + ey[i] * ey[i]);
      if (len < 1e-9f || w.vort[size_t(i)] <= 0) continue;
      float nx = ex[i] / len, ny = ey[i] / len;
      vx[i] += hs * w.vort[size_t(i)] * ny * om[i];
      vy[i] -= hs * w.vort[size_t(i)] * nx * om[i];
    }
  }

  if (f.tension) {
    // Cohesion: neighbours pull together most at half the smoothing radius, push apart closer in.
    const float inv6 = 64.0f / (k.h2 * k.h2 * k.h2), h6 = k.h2 * k.h2 * k.h2;
    for (int p = 0; p < pairs; ++p) {
      const int i = w.pi[size_t(p)], j = w.pj[size_t(p)];
      float dx = w.px[size_t(i)] - w.px[size_t(j)], dy = w.py[size_t(i)] - w.py[size_t(j)];
      float r = std::sqrt(dx * dx + dy * dy);
      if (r >= k.h || r < 1e-9f) continue;
      float t = k.h - r, s = t * t * t * r * r * r;
      float c = (2 * r > k.h ? s : 2 * s - h6 / 64.0f) * inv6;
      float ux = dx / r, uy = dy / r;
      vx[i] -= hs * w.tension[size_t(i)] * c * ux;
      vy[i] -= hs * w.tension[size_t(i)] * c * uy;
      vx[j] += hs * w.tension[size_t(j)] * c * ux;
      vy[j] += hs * w.tension[size_t(j)] * c * uy;
    }
  }

  if (f.atmosphere) {
    // The colour field's gradient points into the fluid; it is long only at the surface.
    float* ex = w.normalX.data();
    float* ey = w.normalY.data();
    std::fill_n(ex, n, 0.0f);
    std::fill_n(ey, n, 0.0f);
    for (int p = 0; p < pairs; ++p) {
      const int i = w.pi[size_t(p)], j = w.pj[size_t(p)];
      ex[i] += vol[j] * w.pk[size_t(p)][1];
      ey[i] += vol[j] * w.pk[size_t(p)][2];
      ex[j] -= vol[i] * w.pk[size_t(p)][1];
      ey[j] -= vol[i] * w.pk[size_t(p)][2];
    }
    for (int i = 0; i < n; ++i) {
      float nx = ex[i] * k.h, ny = ey[i] * k.h;
      float surface = std::min(std::sqrt(nx * nx + ny * ny), 1.0f);
      vx[i] += hs * w.press[size_t(i)] * nx;
      vy[i] += hs * w.press[size_t(i)] * ny;
      float keep = std::max(0.0f, 1.0f - w.drag[size_t(i)] * surface * hs);
      vx[i] *= keep;
      vy[i] *= keep;
    }
  }

  if (f.diffusion) {
    for (int c = 0; c < 4; ++c) {
      float* u = w.ud[c].data();
      float* t = w.tmpX.data();
      std::fill_n(t, n, 0.0f);
      for (int p = 0; p < pairs; ++p) {
        const int i = w.pi[size_t(p)], j = w.pj[size_t(p)];
        const float d = (u[j] - u[i]) * w.pk[size_t(p)][0];
        t[i] += std::min(w.diffuse[size_t(i)] * hs, 1.0f) * vol[j] * d;
        t[j] -= std::min(w.diffuse[size_t(j)] * hs, 1.0f) * vol[i] * d;
      }
      for (int i = 0; i < n; ++i) u[i] += t[i];
    }
  }
}

struct Moved {
  bool pastLong = false, pastShort = false;
};

// A substep's start: gravity, the predicted positions, and whether some particle has moved
// farther than the long lists allow (squared, from where they were made) or the short ones
// allow. Straight-line arithmetic the compiler vectorises: written as selects and counts, which
// its vectoriser takes (a branch or a flag it does not), over arrays passed as distinct pointers
// (through the work's members it cannot tell them apart and gives up).
Moved PredictLoop(int n, const float* __restrict im, const float* __restrict gs, const float* __restrict x,
                  const float* __restrict y, const float* __restrict bx, const float* __restrict by,
                  const float* __restrict cx, const float* __restrict cy, float* __restrict vx, float* __restrict vy,
                  float* __restrict px, float* __restrict py, float hs, float gx, float gy, float long2, float short2) {
  int pastLong = 0, pastShort = 0;
  for (int i = 0; i < n; ++i) {
    const float ux0 = vx[i], uy0 = vy[i], scale = gs[i];
    const float ux1 = ux0 + gx * scale, uy1 = uy0 + gy * scale;
    const float ux = im[i] > 0 ? ux1 : ux0, uy = im[i] > 0 ? uy1 : uy0;
    vx[i] = ux;
    vy[i] = uy;
    const float qx = x[i] + hs * ux, qy = y[i] + hs * uy;
    px[i] = qx;
    py[i] = qy;
    const float dx = qx - bx[i], dy = qy - by[i];
    pastLong += dx * dx + dy * dy > long2 ? 1 : 0;
    const float sx = qx - cx[i], sy = qy - cy[i];
    pastShort += sx * sx + sy * sy > short2 ? 1 : 0;
  }
  return {pastLong != 0, pastShort != 0};
}

Moved Predict(SolverWork& w, float hs, Vec2 g, float long2, float short2) {
  return PredictLoop(w.n, w.invMass.data(), w.gravityScale.data(), w.x.data(), w.y.data(), w.bx.data(), w.by.data(),
                     w.cx.data(), w.cy.data(), w.vx.data(), w.vy.data(), w.px.data(), w.py.data(), hs, hs * g.x,
                     hs * g.y, long2, short2);
}

// Friction on the colliders, for the particles the last projection of the substep pushed: the
// fraction `friction` of their motion along the surface is taken away. Leaves no contact
// recorded, ready for the next substep.
void Rub(SolverWork& w, float friction) {
  float* __restrict px = w.px.data();
  float* __restrict py = w.py.data();
  const float* __restrict x = w.x.data();
  const float* __restrict y = w.y.data();
  for (const int i : w.touchedList) {
    const float nx = w.contactNx[size_t(i)], ny = w.contactNy[size_t(i)];
    if (friction > 0 && (nx != 0 || ny != 0)) {
      const float mx = px[i] - x[i], my = py[i] - y[i];
      const float along = mx * nx + my * ny;
      const float tx = mx - along * nx, ty = my - along * ny;
      px[i] -= friction * tx;
      py[i] -= friction * ty;
    }
    w.contactNx[size_t(i)] = 0;
    w.contactNy[size_t(i)] = 0;
    w.touched[size_t(i)] = 0;
  }
  w.touchedList.clear();
}

// Velocities from the substep's moves (unless `limitOnly`, which keeps the velocities the passes
// after the solve made), the speed limit, and the predicted positions become the positions. (The
// speed limit is worked out for every particle and used where it applies, so the loop has no
// branch and vectorises.)
void FinishLoop(int n, float* __restrict vx, float* __restrict vy, float* __restrict x, float* __restrict y,
                const float* __restrict px, const float* __restrict py, float invHs, float vClamp, bool limitOnly) {
  const float c2 = vClamp * vClamp;
  for (int i = 0; i < n; ++i) {
    // (The choice is the same for every particle: the compiler makes two loops of this one.)
    const float ux = limitOnly ? vx[i] : (px[i] - x[i]) * invHs;
    const float uy = limitOnly ? vy[i] : (py[i] - y[i]) * invHs;
    const float v2 = ux * ux + uy * uy;
    const float limit = vClamp / std::sqrt(v2);
    const float sc = v2 > c2 ? limit : 1.0f;
    vx[i] = ux * sc;
    vy[i] = uy * sc;
    x[i] = px[i];
    y[i] = py[i];
  }
}

void VelocitiesLoop(int n, float* __restrict vx, float* __restrict vy, const float* __restrict x,
                    const float* __restrict y, const float* __restrict px, const float* __restrict py, float invHs) {
  for (int i = 0; i < n; ++i) {
    vx[i] = (px[i] - x[i]) * invHs;
    vy[i] = (py[i] - y[i]) * invHs;
  }
}

}  // namespace

void Solver::Simulate(float dt) {
  _stats = StepStats{};
  SolverWork& w = *_work;
  w.repairedPositions = 0;
  w.geometryErrors.clear();
  if (!ShouldStep() || !(dt > 0)) return;
  if (_active.empty()) {
    _hasBounds = false;
    return;
  }
  if (_sleeping) {
    if (StillAsleep()) {
      _stats.slept = true;
      _stats.particles = ActiveCount();
      return;
    }
    WakeUp();
  }

  // The colliders' geometry, rebuilt only when one of them changed.
  {
    bool same = w.geometryKeys.size() == colliders.size() * 2;
    for (size_t c = 0; same && c < colliders.size(); ++c)
      same = w.geometryKeys[2 * c] == colliders[c].key && w.geometryKeys[2 * c + 1] == colliders[c].version;
    if (!same) {
      w.geometry.Clear();
      w.geometryKeys.clear();
      for (const Collider& c : colliders) {
        std::string why;
        if (!AppendGeometry(c, w.geometry, &why)) w.geometryErrors.push_back(std::move(why));
        w.geometryKeys.push_back(c.key);
        w.geometryKeys.push_back(c.version);
      }
    }
  }

  const StepFlags f = Load(*this, w);
  const int n = w.n;
  const Kernel k(f.hMax);
  const Parameters& prm = parameters;
  const Vec2 g = prm.gravity;
  const float reach = std::max({f.hMax, 2.2f * f.rMax, 1e-4f});

  // Substeps: enough that the fastest particle moves at most substepTravel smoothing radii in one.
  float vmax2 = 0;
  for (int i = 0; i < n; ++i) vmax2 = std::max(vmax2, w.vx[size_t(i)] * w.vx[size_t(i)] + w.vy[size_t(i)] * w.vy[size_t(i)]);
  const float vmax = std::sqrt(vmax2) + glm::length(g) * dt;
  const int maxSub = std::max(prm.maxSubsteps, 1);
  const float allowed = std::max(prm.substepTravel, 0.05f) * reach;
  const float gravity = glm::length(g);
  const int steady = gravity > 0 && prm.gravityTravel > 0
                         ? int(std::ceil(dt / std::sqrt(prm.gravityTravel * reach / gravity)))
                         : 1;
  const int substeps = std::clamp(std::max({int(std::ceil(vmax * dt / allowed)), steady, prm.minSubsteps}), 1, maxSub);
  const float hs = dt / float(substeps);
  const float vClamp = allowed * float(maxSub) / dt;
  const int iterations = std::max(prm.iterations, 1);
  float eps = 1;
  if (k.h > 0 && f.invRestAvg > 0) {
    float spacing = std::sqrt(f.massAvg * f.invRestAvg);
    eps = std::max(prm.relaxation, 1e-6f) * LatticeStiffness(k, spacing, f.massAvg, 1.0f / f.massAvg, f.invRestAvg);
  }
  const float friction = std::clamp(prm.colliderFriction, 0.0f, 1.0f);
  // A calm fluid gets neighbour lists a little longer than the kernel radius (the skin) and keeps
  // them until some particle has moved half of it, which is many steps. A fast one moves too far
  // for lists to outlive a substep: they are made exact, every substep.
  const bool calmStep = vmax * hs < 0.05f * reach;
  const float skin = calmStep ? 0.15f * reach : 0.0f;
  // The short lists taken from the long ones reach a little past the kernel radius too, and serve
  // until some particle has moved half of that: pairs beyond the kernel radius weigh exactly
  // nothing, so the result is the same as with exact lists, for a pass that only gathers the
  // separations in place of a pass that also sorts the pairs out.
  const float margin = std::min(0.02f * reach, skin);

  int rebuilds = 0;
  for (int sub = 0; sub < substeps; ++sub) {
    // Gravity, the predicted positions and whether any particle has moved past what either list
    // allows.
    const float limit = 0.5f * w.skin, half = 0.5f * w.margin;
    const Moved moved = Predict(w, hs, g, limit * limit, half * half);
    const bool rebuild = !w.pairsValid || w.skin != skin || moved.pastLong;
    if (rebuild) {
      w.skin = skin;
      w.cell = reach + skin;
      // The step order is sorted by cell for locality, not for the search (which sorts its own
      // index each time): a fluid moves a few particles' worth in a handful of steps, so sorting
      // every eighth rebuilding step keeps neighbours close for far less than sorting every one.
      if (sub == 0 && w.stepsSinceSort >= kStepsPerSort) {
        SortWork(w, f);
        w.stepsSinceSort = 0;
      }
      BuildPairs(w, f.hMax > 0 ? f.hMax + skin : 0.0f, skin, f);
      std::copy_n(w.px.data(), n, w.bx.data());
      std::copy_n(w.py.data(), n, w.by.data());
      w.pairsValid = skin > 0;
      ++rebuilds;
    }
    // The candidates serve the whole step unless the lists are made again: within a step no
    // particle moves a skin's length from where they were taken without a rebuild, and the
    // colliders and the particles' filters stay as they are.
    if (sub == 0 || rebuild) BuildColliderCandidates(w, reach + w.skin, w.skin);
    // Exact lists were just made with their separations; long ones are shortened every substep.
    const bool listsFresh = rebuild && skin <= 0;
    if (rebuild) w.shortValid = false;
    if (!listsFresh) {
      if (w.widePairs && w.shortValid && !moved.pastShort) {
        PairDeltas(w);
      } else if (w.widePairs) {
        w.margin = margin;
        CompactPairs(w, f.hMax + margin);
        std::copy_n(w.px.data(), n, w.cx.data());
        std::copy_n(w.py.data(), n, w.cy.data());
        w.shortValid = margin > 0;
      } else {
        w.pairs = 0;
      }
    }
    for (int it = 0; it < iterations; ++it) {
      if (w.pairs) {
        DensityPass(w, k, f.uniformMass, it == 0);
        Multipliers(w, eps);
        CorrectionPass(w, f.uniformMass);
      }
      if (!w.ci.empty()) ContactPass(w);
      Collide(w, it + 1 == iterations);
    }
    if (!w.pairs)
      for (int i = 0; i < n; ++i) w.density[size_t(i)] = k.poly0 * w.mass[size_t(i)];

    // Friction where the colliders pushed; then velocities from the moves, the speed limit and the
    // new positions, in one pass over the particles unless the velocity passes below come between.
    // Viscosity, vorticity, surface tension, the atmosphere and diffusion change velocities
    // slowly: once a step, on the last substep, is enough and saves a pass over the pairs per
    // substep.
    const bool after =
        sub + 1 == substeps && w.pairs && (f.viscosity || f.vorticity || f.tension || f.atmosphere || f.diffusion);
    Rub(w, friction);
    if (after) {
      VelocitiesLoop(n, w.vx.data(), w.vy.data(), w.x.data(), w.y.data(), w.px.data(), w.py.data(), 1.0f / hs);
      if (f.vorticity || f.tension || f.atmosphere || f.diffusion) FillPairOwners(w);
      ViscosityAndSurface(w, k, f, dt);
    }
    FinishLoop(n, w.vx.data(), w.vy.data(), w.x.data(), w.y.data(), w.px.data(), w.py.data(), 1.0f / hs, vClamp, after);
    _stats.fluidPairs = std::max(_stats.fluidPairs, w.pairs);
    _stats.contactPairs = std::max(_stats.contactPairs, int(w.ci.size()));
  }

  Store(*this, w, f);
  ++w.stepsSinceSort;
  _stats.particles = n;
  _stats.substeps = substeps;
  _stats.rebuilds = rebuilds;
  _stats.colliders = int(colliders.size());

  // Bounds and sleep.
  float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  double speeds = 0;
  for (int i = 0; i < n; ++i) {
    float r = w.radius[size_t(i)];
    lo[0] = std::min(lo[0], w.x[size_t(i)] - r);
    lo[1] = std::min(lo[1], w.y[size_t(i)] - r);
    hi[0] = std::max(hi[0], w.x[size_t(i)] + r);
    hi[1] = std::max(hi[1], w.y[size_t(i)] + r);
    speeds += std::sqrt(w.vx[size_t(i)] * w.vx[size_t(i)] + w.vy[size_t(i)] * w.vy[size_t(i)]);
  }
  _boundsMin = {lo[0], lo[1]};
  _boundsMax = {hi[0], hi[1]};
  _hasBounds = true;
  // Calm by the mean speed: a single particle's shiver must not keep a pocket awake, and a
  // sloshing pocket, whose particles all slow down together only for a moment at each turn,
  // must not fall asleep tilted.
  if (speeds / n < prm.sleepSpeed * reach) _calmTime += dt;
  else _calmTime = 0;
  if (prm.allowSleep && _calmTime >= prm.sleepTime) FallAsleep();
}

int Solver::TakeRepairedCount() {
  int r = _work->repairedPositions;
  _work->repairedPositions = 0;
  return r;
}

std::vector<std::string> Solver::TakeGeometryErrors() {
  std::vector<std::string> out;
  out.swap(_work->geometryErrors);
  return out;
}

}  // namespace wc::fluid
