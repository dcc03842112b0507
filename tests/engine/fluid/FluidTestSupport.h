// Small fluid scenes for the solver tests: a block of fluid particles at a rest spacing of 1.5
// radii in a closed box, the box made of four solid walls or of one looped chain (thin edges).
#pragma once

#include "engine/fluid/FluidSolver.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace wildcat::test {

struct FluidBlock {
  float radius = 0.025f;
  float spacing = 0.0375f;
  int cols = 12, rows = 16;
  wc::Vec2 origin{-0.2f, 0.03f};  // centre of the lower left particle
  float viscosity = 0.2f;
  float rest = 1000;
};

inline std::vector<int> FillBlock(wc::fluid::Solver& s, const FluidBlock& b) {
  std::vector<int> slots = s.AllocateSlots(b.cols * b.rows, -1);
  const float mass = b.rest * b.spacing * b.spacing;
  int k = 0;
  for (int r = 0; r < b.rows; ++r)
    for (int c = 0; c < b.cols; ++c) {
      size_t sl = size_t(slots[size_t(k++)]);
      s.positions[sl] = wc::Vec4(b.origin + wc::Vec2(float(c), float(r)) * b.spacing, 0, 0);
      s.invMasses[sl] = 1.0f / mass;
      s.phases[sl] = wc::fluid::kPhaseFluid | wc::fluid::kPhaseSelfCollide | 1;
      s.principalRadii[sl] = wc::Vec4(b.radius, b.radius, b.radius, 0);
      s.smoothingRadii[sl] = 2 * b.spacing;
      s.restDensities[sl] = b.rest;
      s.viscosities[sl] = b.viscosity;
      s.SetActive(int(sl), true);
    }
  return slots;
}

inline wc::fluid::Collider BoxCollider(wc::Vec2 lo, wc::Vec2 hi, uint64_t key, int32_t filter = wc::fluid::kFilterAll) {
  wc::fluid::Collider c;
  c.shape.kind = wc::FluidColliderShape::box;
  c.shape.center = (lo + hi) * 0.5f;
  c.shape.size = hi - lo;
  c.filter = filter;
  c.key = key;
  return c;
}

// Walls 0.2 thick around the inside [lo, hi].
inline void AddWalls(wc::fluid::Solver& s, wc::Vec2 lo, wc::Vec2 hi) {
  const float t = 0.2f;
  s.colliders.push_back(BoxCollider({lo.x - t, lo.y - t}, {hi.x + t, lo.y}, 1));
  s.colliders.push_back(BoxCollider({lo.x - t, hi.y}, {hi.x + t, hi.y + t}, 2));
  s.colliders.push_back(BoxCollider({lo.x - t, lo.y}, {lo.x, hi.y}, 3));
  s.colliders.push_back(BoxCollider({hi.x, lo.y}, {hi.x + t, hi.y}, 4));
}

// The same box as one looped chain of four thin edges.
inline void AddChainBox(wc::fluid::Solver& s, wc::Vec2 lo, wc::Vec2 hi) {
  wc::fluid::Collider c;
  c.shape.kind = wc::FluidColliderShape::chain;
  c.shape.points = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
  c.shape.loop = true;
  c.key = 10;
  s.colliders.push_back(c);
}

inline uint64_t HashParticles(const wc::fluid::Solver& s) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  for (int sl : s.ActiveSlots()) {
    mix(&s.positions[size_t(sl)], sizeof(wc::Vec4));
    mix(&s.velocities[size_t(sl)], sizeof(wc::Vec4));
  }
  return h;
}

}  // namespace wildcat::test
