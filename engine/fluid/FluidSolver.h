// The particle solver on its own, without the scene: per-particle arrays, particle slots, the
// colliders it sees this step, and the step itself (position-based fluids in the x-y plane).
// FluidSolver (Fluid.h) is the scene component built on it; benchmarks and tests may also drive
// it directly. Nothing here includes Box2D.
//
// Index: phase and filter words - ColliderShape, Collider - Parameters, StepStats - Solver.
#pragma once

#include "engine/core/Math.h"
#include "engine/data/Enum.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace wc {

WC_ENUM(FluidSolverMode, mode3D, mode2D)
WC_ENUM(FluidColliderShape, box, circle, polygon, edge, chain)

namespace fluid {

// ---------------------------------------------------------------------------------------------
// The phase word of a particle: the lower 24 bits are its group; two flags above them.
// ---------------------------------------------------------------------------------------------
inline constexpr int32_t kPhaseGroupMask = 0x00FFFFFF;
inline constexpr int32_t kPhaseSelfCollide = 0x01000000;  // bit 24: meets particles of its own group
inline constexpr int32_t kPhaseFluid = 0x02000000;        // bit 25: takes part in the density constraints

// Two particles of the same group meet only when both carry the self-collision flag; particles of
// different groups always may (the filter words still decide).
inline bool PhasesInteract(int32_t a, int32_t b) {
  if ((a & kPhaseGroupMask) != (b & kPhaseGroupMask)) return true;
  return (a & kPhaseSelfCollide) && (b & kPhaseSelfCollide);
}

// ---------------------------------------------------------------------------------------------
// The filter word of a particle or collider: the upper 16 bits are the mask of categories it
// collides with, the lower 16 its own category bits. Two things collide when each one's mask has a
// bit of the other's category.
// ---------------------------------------------------------------------------------------------
inline constexpr int32_t MakeFilter(uint32_t mask, uint32_t category) {
  return int32_t(((mask & 0xFFFFu) << 16) | (category & 0xFFFFu));
}
inline constexpr bool FiltersCollide(int32_t a, int32_t b) {
  uint32_t ua = uint32_t(a), ub = uint32_t(b);
  return ((ua >> 16) & (ub & 0xFFFFu)) != 0 && ((ub >> 16) & (ua & 0xFFFFu)) != 0;
}
inline constexpr int32_t kFilterAll = MakeFilter(0xFFFF, 0x0001);

// ---------------------------------------------------------------------------------------------
// Colliders: a 2D shape (the collider's own x-y plane) and where it sits in the solver's plane.
// ---------------------------------------------------------------------------------------------
struct ColliderShape {
  FluidColliderShape kind = FluidColliderShape::box;
  Vec2 center{0};          // box, circle
  Vec2 size{1, 1};         // box: full width and height
  float radius = 0.5f;     // circle
  std::vector<Vec2> points;  // polygon (3 to 8, convex), edge (2), chain (2 or more)
  bool loop = false;       // chain: join the last point to the first
};

// The affine map from the collider's plane into the solver's: p' = origin + axisX * p.x + axisY * p.y.
struct Placement2D {
  Vec2 origin{0};
  Vec2 axisX{1, 0};
  Vec2 axisY{0, 1};
  Vec2 Apply(Vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
  friend bool operator==(const Placement2D&, const Placement2D&) = default;
};

struct Collider {
  ColliderShape shape;
  Placement2D placement;
  int32_t filter = kFilterAll;
  // Who this is and which state of it: the solver rebuilds its copy of the geometry only when
  // the pair changes (scene colliders use their component and their transforms' versions).
  uint64_t key = 0;
  uint64_t version = 0;
};

// The closest point of a shape to a point, both in the same plane. `distance` is 0 for a point
// inside a solid shape; `normal` points from the shape towards the point.
struct DistanceResult {
  float distance = 0;
  Vec2 point{0};
  Vec2 normal{0, 1};
  bool valid = false;  // false for a shape that cannot be built (reported)
};
// Box2D's distance query on a shape placed in a plane.
DistanceResult ShapeDistance(const ColliderShape& shape, const Placement2D& placement, Vec2 point);
// Checks a shape; false with a message when Box2D could not build it (a polygon that is not
// convex and 3 to 8 points, a chain with repeated points, a zero size...).
bool ValidateShape(const ColliderShape& shape, std::string* why);

// ---------------------------------------------------------------------------------------------
// Parameters and figures of a step
// ---------------------------------------------------------------------------------------------
struct Parameters {
  FluidSolverMode mode = FluidSolverMode::mode2D;
  Vec2 gravity{0, -9.81f};
  // Density iterations per substep. Substeps buy more than iterations (a substep also shortens
  // the step that gravity acts over), so the default is one.
  int iterations = 1;
  // Substeps are chosen each step so that no particle travels more than `substepTravel` kernel
  // radii in one, nor gravity alone moves one more than `gravityTravel` kernel radii from rest
  // (with longer ones a fluid at rest shivers), at least minSubsteps and at most maxSubsteps. A
  // 1.5 m deep pocket at 0.4 g holds its rest density within 1 % at 7 substeps of a 1/60 s step
  // (docs/engine/fluid.md).
  int minSubsteps = 2;
  int maxSubsteps = 8;
  float substepTravel = 0.5f;
  float gravityTravel = 0.004f;
  // Softens the density constraint, relative to the stiffness of a full neighbourhood: every
  // particle answers to its own constraint and to each neighbour's, so a full correction would
  // overshoot; about 0.7 is the least that stays steady.
  float relaxation = 0.7f;
  // Fraction of a particle's motion along a collider's surface taken away on contact.
  float colliderFriction = 0.1f;
  // A solver whose particles' mean speed stays below sleepSpeed kernel radii per second for
  // sleepTime seconds sleeps until something wakes it.
  bool allowSleep = true;
  float sleepSpeed = 0.1f;
  float sleepTime = 1.0f;
};

struct StepStats {
  int particles = 0;
  int substeps = 0;
  int fluidPairs = 0;
  int rebuilds = 0;     // neighbour searches made (0 when the last lists still served)
  int contactPairs = 0;
  int colliders = 0;    // colliders near the particles this step
  bool slept = false;   // the step was skipped because the solver sleeps
};

// Which actor a solver slot belongs to (an index into the owner's actor table) and its index there.
struct ParticleInActor {
  int actor = -1;
  int indexInActor = -1;
};

struct SolverWork;

// ---------------------------------------------------------------------------------------------
// Solver
// ---------------------------------------------------------------------------------------------
class Solver {
 public:
  Solver();
  ~Solver();
  // A copy takes the parameters and switches, never the particles: slots belong to actors, which
  // load themselves into the solver they find.
  Solver(const Solver& o);
  Solver& operator=(const Solver&) = delete;

  Parameters parameters;
  // An invisible solver steps only while simulateWhenInvisible is set.
  bool simulateWhenInvisible = false;

  // Per-particle arrays, one entry per slot (SlotCount()). Positions and velocities are in the
  // solver's own space; z and w are kept as written but the step works in x-y only.
  std::vector<Vec4> positions;
  std::vector<Vec4> startPositions;
  std::vector<Vec4> velocities;
  std::vector<float> invMasses;
  std::vector<float> invRotationalMasses;
  std::vector<int32_t> phases;
  std::vector<Color> colors;
  std::vector<int32_t> filters;
  std::vector<Vec4> principalRadii;  // x is the collision radius
  std::vector<float> smoothingRadii;
  std::vector<float> restDensities;
  std::vector<float> viscosities;
  std::vector<float> vorticities;
  std::vector<float> surfaceTensions;
  std::vector<float> buoyancies;  // gravity acts on a fluid particle times -buoyancy (-1: fully)
  std::vector<float> atmosphericDrag;
  std::vector<float> atmosphericPressure;
  std::vector<float> diffusion;
  std::vector<Vec4> userData;  // diffused between fluid neighbours at `diffusion`
  std::vector<ParticleInActor> particleToActor;
  // The density each particle had at the end of the last step it was simulated in.
  std::vector<float> densities;

  int SlotCount() const { return int(positions.size()); }

  // Slots: reserved by an actor for its whole capacity, inactive until activated. Freed slots are
  // reused lowest first.
  std::vector<int> AllocateSlots(int count, int actor);
  void FreeSlot(int slot);
  bool IsActive(int slot) const { return slot >= 0 && slot < SlotCount() && _activeIndex[size_t(slot)] >= 0; }
  void SetActive(int slot, bool active);
  int ActiveCount() const { return int(_active.size()); }
  // The active slots in the order the solver steps them.
  std::span<const int> ActiveSlots() const { return _active; }

  // The colliders near the particles this step (the scene component fills it before each step).
  std::vector<Collider> colliders;

  bool visible() const { return _visible; }
  void SetVisible(bool v) { _visible = v; }
  bool ShouldStep() const { return _visible || simulateWhenInvisible; }

  // Advances the particles by dt: a no-op for an invisible solver (unless forced) and for one
  // that sleeps. Touches nothing but this solver, so independent solvers may step in parallel.
  void Simulate(float dt);

  bool IsSleeping() const { return _sleeping; }
  void WakeUp();
  const StepStats& lastStep() const { return _stats; }
  // The box around the active particles after the last step (solver space, radii included).
  Vec2 boundsMin() const { return _boundsMin; }
  Vec2 boundsMax() const { return _boundsMax; }
  bool hasBounds() const { return _hasBounds; }
  // Recomputes the box from the arrays as they are now (after writing positions directly).
  void UpdateBounds();

  // What the last step could not do as asked, for the main thread to report: positions or
  // velocities that were not finite (put back where the particle started), and colliders whose
  // shapes could not be built (left out).
  int TakeRepairedCount();
  std::vector<std::string> TakeGeometryErrors();

 private:
  bool StillAsleep();
  void FallAsleep();
  void GrowTo(int slots);

  friend struct SolverAccess;
  std::vector<int> _active;       // active slots, in activation order
  std::vector<int> _activeIndex;  // slot -> index in _active, or -1
  std::vector<int> _freeSlots;    // kept sorted, highest first, so back() is the lowest
  bool _visible = true;
  bool _sleeping = false;
  float _calmTime = 0;
  uint64_t _activeVersion = 0;      // changes with every activation and deactivation
  uint64_t _asleepActiveVersion = 0;
  uint64_t _asleepColliders = 0;
  std::vector<Vec4> _asleepPositions;
  Vec2 _boundsMin{0}, _boundsMax{0};
  bool _hasBounds = false;
  StepStats _stats;
  std::unique_ptr<SolverWork> _work;
};

// Density weight and its normalisation in 2D, exposed for the tests: the poly6 kernel
// 4 / (pi h^8) (h^2 - r^2)^3.
float Poly6(float r, float h);

}  // namespace fluid
}  // namespace wc
