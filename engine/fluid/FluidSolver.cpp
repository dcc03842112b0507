// The solver's bookkeeping: slots, activation, bounds and sleep. The step itself is FluidStep.cpp.
#include "engine/fluid/FluidInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace wc::fluid {

// Keeps the per-slot arrays, the list of active slots and the sleep state consistent with one
// another. AllocateSlots hands slots out, SetActive switches them and FreeSlot takes them back,
// while _active and _activeIndex mirror each other. Each real switch raises _activeVersion, which
// StillAsleep compares with the snapshot made by FallAsleep.
Solver::Solver() : _work(std::make_unique<SolverWork>()) {}
Solver::~Solver() = default;
Solver::Solver(const Solver& o)
    : parameters(o.parameters), simulateWhenInvisible(o.simulateWhenInvisible), _visible(o._visible),
      _work(std::make_unique<SolverWork>()) {}

// Values here reach added slots only; existing ones keep theirs. A new per-slot array has to be
// resized here too, or it falls short of SlotCount().
void Solver::GrowTo(int slots) {
  size_t n = size_t(slots);
  positions.resize(n, Vec4(0));
  startPositions.resize(n, Vec4(0));
  velocities.resize(n, Vec4(0));
  invMasses.resize(n, 1.0f);
  invRotationalMasses.resize(n, 1.0f);
  phases.resize(n, 0);
  colors.resize(n, Color{});
  filters.resize(n, kFilterAll);
  principalRadii.resize(n, Vec4(0.05f, 0.05f, 0.05f, 0));
  smoothingRadii.resize(n, 0.1f);
  restDensities.resize(n, 0.0f);
  viscosities.resize(n, 0.0f);
  vorticities.resize(n, 0.0f);
  surfaceTensions.resize(n, 0.0f);
  buoyancies.resize(n, -1.0f);
  atmosphericDrag.resize(n, 0.0f);
  atmosphericPressure.resize(n, 0.0f);
  diffusion.resize(n, 0.0f);
  userData.resize(n, Vec4(0));
  particleToActor.resize(n);
  densities.resize(n, 0.0f);
  _activeIndex.resize(n, -1);
}

std::vector<int> Solver::AllocateSlots(int count, int actor) {
  std::vector<int> out;
  if (count <= 0) return out;
  out.reserve(size_t(count));
  // Reused slots come first and keep their old array values, apart from owner and velocity. With
  // free slots 3 and 7, 10 slots in all and count 4, the result is 3, 7, 10, 11.
  while (int(out.size()) < count && !_freeSlots.empty()) {
    out.push_back(_freeSlots.back());
    _freeSlots.pop_back();
  }
  if (int(out.size()) < count) {
    int first = SlotCount();
    GrowTo(first + (count - int(out.size())));
    for (int s = first; s < SlotCount(); ++s) out.push_back(s);
  }
  std::sort(out.begin(), out.end());
  for (int i = 0; i < int(out.size()); ++i) particleToActor[size_t(out[size_t(i)])] = {actor, i};
  return out;
}

void Solver::FreeSlot(int slot) {
  if (slot < 0 || slot >= SlotCount()) return;
  // Deactivated before it joins the free list, so a free slot is not left among the active ones.
  SetActive(slot, false);
  particleToActor[size_t(slot)] = {};
  velocities[size_t(slot)] = Vec4(0);
  // The list runs from high to low, hence std::greater: freeing 7 into 9, 5, 2 inserts it before
  // 5. A slot already there is not added twice.
  auto pos = std::lower_bound(_freeSlots.begin(), _freeSlots.end(), slot, std::greater<int>());
  if (pos == _freeSlots.end() || *pos != slot) _freeSlots.insert(pos, slot);
}

void Solver::SetActive(int slot, bool active) {
  if (slot < 0 || slot >= SlotCount()) return;
  int& at = _activeIndex[size_t(slot)];
  if (active == (at >= 0)) return;
  // Reached only on a real change, so repeating the current state does not disturb a sleeping
  // solver.
  ++_activeVersion;
  if (active) {
    at = int(_active.size());
    _active.push_back(slot);
    return;
  }
  // Swap-remove keeps this O(1); the step sorts its particles by place anyway.
  int last = _active.back();
  _active[size_t(at)] = last;
  _activeIndex[size_t(last)] = at;
  _active.pop_back();
  // Must come last: at is still needed as the gap's index above, and when slot is itself the last
  // entry, the line above wrote to this same element.
  at = -1;
}

void Solver::WakeUp() {
  _sleeping = false;
  _calmTime = 0;
}

void Solver::UpdateBounds() {
  _hasBounds = !_active.empty();
  if (!_hasBounds) return;
  Vec2 lo(INFINITY), hi(-INFINITY);
  for (int s : _active) {
    Vec2 p(positions[size_t(s)]);
    float r = principalRadii[size_t(s)].x;
    // Skipped so that one bad position cannot spoil the box; if no particle is finite, lo stays
    // above hi and there are no bounds.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    lo = glm::min(lo, p - r);
    hi = glm::max(hi, p + r);
  }
  if (lo.x > hi.x) {
    _hasBounds = false;
    return;
  }
  _boundsMin = lo;
  _boundsMax = hi;
}

namespace {

uint64_t ColliderSignature(const std::vector<Collider>& colliders, Vec2 gravity) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (const Collider& c : colliders) {
    // Mixing depends on order, so the same colliders listed differently give another signature.
    mix(c.key);
    mix(c.version);
  }
  uint32_t g[2];
  std::memcpy(g, &gravity, sizeof g);
  mix(g[0]);
  mix(g[1]);
  return h;
}

}  // namespace

void Solver::FallAsleep() {
  _sleeping = true;
  _asleepActiveVersion = _activeVersion;
  _asleepColliders = ColliderSignature(colliders, parameters.gravity);
  _asleepPositions.resize(_active.size());
  for (size_t i = 0; i < _active.size(); ++i) {
    size_t s = size_t(_active[i]);
    // Zeroed in x and y so that StillAsleep can take any nonzero value as a write from outside.
    velocities[s] = Vec4(0, 0, velocities[s].z, velocities[s].w);
    _asleepPositions[i] = positions[s];
  }
}

bool Solver::StillAsleep() {
  // Anything that could move a particle wakes the solver: particles activated or killed, a
  // collider near them moving, appearing or going, gravity changing, and positions or velocities
  // written from outside (the pump writes velocities every frame).
  if (_activeVersion != _asleepActiveVersion) return false;
  if (ColliderSignature(colliders, parameters.gravity) != _asleepColliders) return false;
  // _asleepPositions is indexed by place in _active, which the version check above has shown to be
  // unchanged.
  for (size_t i = 0; i < _active.size(); ++i) {
    size_t s = size_t(_active[i]);
    const Vec4& v = velocities[s];
    if (v.x != 0 || v.y != 0) return false;
    const Vec4& p = positions[s];
    if (p.x != _asleepPositions[i].x || p.y != _asleepPositions[i].y) return false;
  }
  return true;
}

float Poly6(float r, float h) {
  // Zero from r = h outwards, and this also avoids dividing by zero for h = 0. At r = 0 the weight
  // is 4 / (pi h^2), about 127.3 for h = 0.1.
  if (r >= h || h <= 0) return 0;
  float q = h * h - r * r;
  return 4.0f / (3.14159265f * std::pow(h, 8.0f)) * q * q * q;
}

}  // namespace wc::fluid
