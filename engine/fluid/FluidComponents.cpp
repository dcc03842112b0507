// The scene side of the fluid module: materials, emitter shapes, colliders, actors, the solver
// component and the module that steps the solvers.
#include "engine/core/Log.h"
#include "engine/fluid/Fluid.h"
#include "engine/fluid/FluidJobs.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace wc {

// Ties scene objects to the particle solver. Actors reserve slots in a solver's per-particle
// arrays and fill them from a material, emitter shapes make the points a block starts from, and
// enabled colliders are culled and placed in each solver's plane. Once per frame the module turns
// elapsed time into fixed steps, and a step runs BeginStep, Simulate and EndStep in that order
// over the solvers that are due. Only Simulate is handed to the job pool; actor hooks and reports
// stay on the calling thread. An actor looks for its solver when it is enabled, on its own object
// or above, and holds no particles without one.
WC_REGISTER_ASSET(FluidMaterial);
WC_REGISTER_ASSET(GranularMaterial);
WC_REGISTER_COMPONENT(FluidEmitterShapeBox);
WC_REGISTER_COMPONENT(FluidEmitterShapeEdge);
WC_REGISTER_COMPONENT(FluidEmitterShapeDisk);
WC_REGISTER_COMPONENT(FluidCollider2D);
WC_REGISTER_COMPONENT(FluidActor);
WC_REGISTER_COMPONENT(FluidBlock);
WC_REGISTER_COMPONENT(FluidSolver);

namespace {

constexpr int kMaxCapacity = 100000;
constexpr size_t kMaxDistributionPoints = 100000;

float Power(float size, FluidSolverMode mode) { return mode == FluidSolverMode::mode3D ? size * size * size : size * size; }

// Registries of enabled instances, in enable order (so every run visits them alike). `slot` is
// the item's index in the list; removal renumbers the ones after it.
template <class T>
void AddEnabled(std::vector<T*>& list, T* item, int& slot) {
  // A slot of 0 or more means the item is already listed; adding it again would have it visited
  // twice in each run.
  if (slot >= 0) return;
  slot = int(list.size());
  list.push_back(item);
}
template <class T, class SlotOf>
void RemoveEnabled(std::vector<T*>& list, T* item, int& slot, SlotOf slotOf) {
  // The slot must really name this item before anything is erased. An item that was never added,
  // such as a collider with a rejected shape, ends up here with -1 and leaves the list alone.
  if (slot < 0 || size_t(slot) >= list.size() || list[size_t(slot)] != item) {
    slot = -1;
    return;
  }
  list.erase(list.begin() + slot);
  // Erasing keeps the enable order but shifts the later items down: removing slot 1 of four
  // renumbers slots 2 and 3 to 1 and 2.
  for (size_t k = size_t(slot); k < list.size(); ++k) slotOf(list[k]) = int(k);
  slot = -1;
}

// The list is made on first use, so it exists for whoever asks first, whatever the order of static
// initialisation.
std::vector<FluidCollider2D*>& Colliders() {
  static std::vector<FluidCollider2D*> list;
  return list;
}
std::vector<FluidSolver*>& Solvers() {
  static std::vector<FluidSolver*> list;
  return list;
}

// The spacing of a shape's points; tiny sizes would make millions of points.
float Spacing(float size) { return size > 1e-4f && std::isfinite(size) ? size : 0.1f; }

}  // namespace

// --- materials ---------------------------------------------------------------------------------

void FluidMaterial::VisitFields(FieldVisitor& v) {
  FluidEmitterBlueprint::VisitFields(v);
  v.Optional("restDensity", restDensity);
  v.Optional("smoothing", smoothing);
  v.Optional("viscosity", viscosity);
  v.Optional("vorticity", vorticity);
  v.Optional("surfaceTension", surfaceTension);
  v.Optional("buoyancy", buoyancy);
  v.Optional("atmosphericDrag", atmosphericDrag);
  v.Optional("atmosphericPressure", atmosphericPressure);
  v.Optional("diffusion", diffusion);
  v.Optional("diffusionData", diffusionData);
}

float FluidMaterial::GetParticleMass(FluidSolverMode mode) const {
  // A negative density counts as zero, so the mass is never negative; LoadBlueprint turns a zero
  // mass into a zero inverse mass. Density 1000 at size 0.1 in 2D gives 10.
  return std::max(restDensity, 0.0f) * Power(GetParticleSize(mode), mode);
}

void GranularMaterial::VisitFields(FieldVisitor& v) {
  FluidEmitterBlueprint::VisitFields(v);
  v.Optional("density", density);
  v.Optional("randomness", randomness);
}

float GranularMaterial::GetParticleMass(FluidSolverMode mode) const {
  return std::max(density, 0.0f) * Power(GetParticleSize(mode), mode);
}

// --- emitter shapes ----------------------------------------------------------------------------

void FluidEmitterShape::UpdateLocalToSolverMatrix() {
  const Mat4& world = transform().localToWorldMatrix();
  FluidSolver* s = GetComponentInParent<FluidSolver>();
  // The matrix takes a point to world space first, then into the solver's space: a shape at x = 5
  // under an unrotated, unscaled solver at x = 2 ends at x = 3. With no solver above, world space
  // stands in for solver space.
  localToSolverMatrix = s ? glm::inverse(s->transform().localToWorldMatrix()) * world : world;
}

void FluidEmitterShapeBox::VisitFields(FieldVisitor& v) {
  FluidEmitterShape::VisitFields(v);
  v.Optional("size", size);
}

// Fills the box with a grid of cell centres. It reads particleSize, so that must be set first, as
// Fill does.
void FluidEmitterShapeBox::GenerateDistribution() {
  distribution.clear();
  const float s = Spacing(particleSize);
  // Whole cells per axis, but at least one, so a box of zero size still gives a point. Size 1 by
  // 0.5 at spacing 0.25 gives 4 by 2 points.
  const long nx = std::max(1L, long(std::max(size.x, 0.0f) / s)), ny = std::max(1L, long(std::max(size.y, 0.0f) / s));
  // The count is checked before any point is made; the distribution was cleared above, so a
  // refused shape is left empty rather than with its old points.
  if (size_t(nx) * size_t(ny) > kMaxDistributionPoints) {
    ReportError("fluid.too_many_points", "the box emitter shape on {} would make {} points at particle size {}; it makes none",
                gameObject().Path(), nx * ny, s);
    return;
  }
  for (long y = 0; y < ny; ++y)
    for (long x = 0; x < nx; ++x) {
      FluidDistributionPoint p;
      // Half of (count - 1) is taken off to centre the grid on the shape's origin: four columns at
      // 0.25 sit at -0.375, -0.125, 0.125 and 0.375.
      p.position = Vec4((float(x) - float(nx - 1) * 0.5f) * s, (float(y) - float(ny - 1) * 0.5f) * s, 0, 1);
      p.color = color;
      distribution.push_back(p);
    }
}

void FluidEmitterShapeEdge::VisitFields(FieldVisitor& v) {
  FluidEmitterShape::VisitFields(v);
  v.Optional("length", length);
}

void FluidEmitterShapeEdge::GenerateDistribution() {
  distribution.clear();
  const float s = Spacing(particleSize);
  // One more point than there are gaps, so both ends get one: length 1 at spacing 0.25 gives 5
  // points from -0.5 to 0.5. Length 0 gives a single point in the middle.
  const long n = long(std::max(length, 0.0f) / s) + 1;
  if (size_t(n) > kMaxDistributionPoints) {
    ReportError("fluid.too_many_points", "the edge emitter shape on {} would make {} points at particle size {}; it makes none",
                gameObject().Path(), n, s);
    return;
  }
  for (long k = 0; k < n; ++k) {
    FluidDistributionPoint p;
    p.position = Vec4((float(k) - float(n - 1) * 0.5f) * s, 0, 0, 1);
    p.color = color;
    distribution.push_back(p);
  }
}

void FluidEmitterShapeDisk::VisitFields(FieldVisitor& v) {
  FluidEmitterShape::VisitFields(v);
  v.Optional("radii", radii);
}

void FluidEmitterShapeDisk::GenerateDistribution() {
  distribution.clear();
  const float s = Spacing(particleSize);
  const Vec2 r = glm::max(radii, Vec2(0));
  // Whole steps from the centre to each side, so a point always lies at the centre and a zero
  // radius shrinks that axis to a single row.
  const long nx = long(r.x / s), ny = long(r.y / s);
  // This counts the rectangle around the ellipse, before the corners are dropped, so it limits the
  // work of the loop as well as the points. Radii of 0.5 at spacing 0.25 try 25 points and keep
  // 13.
  if (size_t(2 * nx + 1) * size_t(2 * ny + 1) > kMaxDistributionPoints) {
    ReportError("fluid.too_many_points", "the disk emitter shape on {} would make about {} points at particle size {}; it makes none",
                gameObject().Path(), (2 * nx + 1) * (2 * ny + 1), s);
    return;
  }
  for (long y = -ny; y <= ny; ++y)
    for (long x = -nx; x <= nx; ++x) {
      float px = float(x) * s, py = float(y) * s;
      // A zero radius would divide zero by zero; its only coordinate is 0, so it adds nothing to
      // the ellipse test.
      float ex = r.x > 0 ? px / r.x : 0, ey = r.y > 0 ? py / r.y : 0;
      // The small tolerance keeps points on the rim that rounding would push just outside.
      if (ex * ex + ey * ey > 1.0f + 1e-4f) continue;
      FluidDistributionPoint p;
      p.position = Vec4(px, py, 0, 1);
      p.color = color;
      distribution.push_back(p);
    }
}

// --- colliders ---------------------------------------------------------------------------------

FluidCollider2D::FluidCollider2D(const FluidCollider2D& o) : Component(o), _shape(o._shape), _filter(o._filter) {}

// Loading writes straight into the shape without checking it; OnEnable does the check before the
// collider is listed.
void FluidCollider2D::VisitFields(FieldVisitor& v) {
  v.Optional("shape", _shape.kind);
  v.Optional("center", _shape.center);
  v.Optional("size", _shape.size);
  v.Optional("radius", _shape.radius);
  v.Optional("points", _shape.points);
  v.Optional("loop", _shape.loop);
  v.Optional("filter", _filter);
}

void FluidCollider2D::OnEnable() {
  // The solver's collider version includes this count, so fields loaded before enabling are not
  // taken for geometry that is already built.
  ++_version;
  std::string why;
  if (!fluid::ValidateShape(_shape, &why)) {
    ReportError("fluid.bad_collider", "the fluid collider on {} is left out: {}", gameObject().Path(), why);
    // Returning before AddEnabled keeps the collider out of every solver's search, and OnDisable
    // then finds nothing to remove.
    return;
  }
  AddEnabled(Colliders(), this, _slot);
}

void FluidCollider2D::OnDisable() {
  RemoveEnabled(Colliders(), this, _slot, [](FluidCollider2D* c) -> int& { return c->_slot; });
}

void FluidCollider2D::SetShape(fluid::ColliderShape s) {
  std::string why;
  // The new shape is checked before it replaces the old one, so a bad one changes neither the
  // shape nor its version.
  if (!fluid::ValidateShape(s, &why)) {
    ReportError("fluid.bad_collider", "the fluid collider on {} keeps its shape: the new one is bad ({})", gameObject().Path(), why);
    return;
  }
  _shape = std::move(s);
  // A new shape leaves the transform's version as it was, so this count is what tells the solver
  // to rebuild the geometry.
  ++_version;
}

// Reduces the collider-to-solver matrix to its x-y part: the origin from column 3 and the images
// of the x and y axes from columns 0 and 1. Rotation and scale stay in the axes, so a uniform
// scale of 2 gives axes of length 2.
fluid::Placement2D FluidCollider2D::PlacementIn(const Transform& solver) const {
  Mat4 m = glm::inverse(solver.localToWorldMatrix()) * transform().localToWorldMatrix();
  return {Vec2(m[3]), Vec2(m[0]), Vec2(m[1])};
}

void FluidCollider2D::LocalBounds(Vec2& lo, Vec2& hi) const {
  switch (_shape.kind) {
    case FluidColliderShape::box:
      lo = _shape.center - _shape.size * 0.5f;
      hi = _shape.center + _shape.size * 0.5f;
      return;
    case FluidColliderShape::circle:
      lo = _shape.center - _shape.radius;
      hi = _shape.center + _shape.radius;
      return;
    default:
      // The bounds start inside out so that the first point sets both ends. With no points lo
      // stays above hi, and the box collapses to the origin instead of staying infinite.
      lo = Vec2(INFINITY);
      hi = Vec2(-INFINITY);
      for (Vec2 p : _shape.points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      if (lo.x > hi.x) lo = hi = Vec2(0);
  }
}

// Uses the collider's own world matrix as the placement, so distance and point come out in world
// space. The query is flat: z is ignored, then copied to the answer, and the normal has no z.
FluidDistance FluidCollider2D::Distance(Vec3 worldPoint) const {
  const Mat4& m = transform().localToWorldMatrix();
  fluid::DistanceResult r = fluid::ShapeDistance(_shape, {Vec2(m[3]), Vec2(m[0]), Vec2(m[1])}, Vec2(worldPoint));
  FluidDistance out;
  out.valid = r.valid;
  out.distance = r.distance;
  out.point = Vec3(r.point, worldPoint.z);
  out.normal = Vec3(r.normal, 0);
  return out;
}

// This is the live list, not a copy, so enabling or disabling a collider while looping over it
// changes the list under the loop.
const std::vector<FluidCollider2D*>& FluidCollider2D::EnabledColliders() { return Colliders(); }

// --- actors ------------------------------------------------------------------------------------

FluidActor::FluidActor(const FluidActor& o)
    : Component(o), _capacity(o._capacity), _selfCollisions(o._selfCollisions), _surfaceCollisions(o._surfaceCollisions) {}

FluidActor::~FluidActor() {
  // Normally gone already (OnDestroy); a component destroyed without its lifecycle still must
  // not leave slots pointing at it.
  if (FluidSolver* s = solver()) {
    for (int slot : solverIndices) s->FreeSlot(slot);
    s->RemoveActor(*this);
  }
}

void FluidActor::VisitFields(FieldVisitor& v) { v.Optional("capacity", _capacity); }

FluidSolver* FluidActor::solver() const { return _solver.get(); }

void FluidActor::OnEnable() {
  if (isLoaded()) return;
  FluidSolver* s = GetComponentInParent<FluidSolver>();
  if (!s) {
    ReportWarning("fluid.actor_without_solver", "the fluid actor on {} has no FluidSolver on its object or above it; it holds no particles",
                  gameObject().Path());
    return;
  }
  if (_capacity < 0 || _capacity > kMaxCapacity) {
    ReportError("fluid.bad_capacity", "the fluid actor on {} asks for {} particles; it gets {}", gameObject().Path(), _capacity,
                std::clamp(_capacity, 0, kMaxCapacity));
    // The clamped value is written back, so later loads and saved fields see it too: -5 becomes 0
    // and 250000 becomes 100000.
    _capacity = std::clamp(_capacity, 0, kMaxCapacity);
  }
  // AddActor must come first: it sets _solver, _group and _actorIndex, which LoadBlueprint uses
  // for the matrix, the phase and the slots' owner.
  s->AddActor(*this);
  LoadBlueprint(*s);
}

void FluidActor::OnDisable() { RemoveFromSolver(); }
void FluidActor::OnDestroy() { RemoveFromSolver(); }

// Slots are freed while the solver link still exists, then the link is dropped. A second call, as
// when OnDestroy follows OnDisable, finds no solver and only clears what is already empty.
void FluidActor::RemoveFromSolver() {
  if (FluidSolver* s = solver()) {
    UnloadBlueprint(*s);
    s->RemoveActor(*this);
  }
  _solver.Reset();
  solverIndices.clear();
  _activeCount = 0;
}

// Reserves the actor's full capacity and gives every slot its material values up front. No
// particle becomes active here; ActivateParticle does that later.
void FluidActor::LoadBlueprint(FluidSolver& s) {
  const FluidEmitterBlueprint* bp = sourceBlueprint();
  // The cast is null both for a missing blueprint and for one that is not a FluidMaterial, so the
  // code below tests bp and fluidBp together to tell three cases apart.
  const FluidMaterial* fluidBp = dynamic_cast<const FluidMaterial*>(bp);
  const FluidSolverMode mode = s.parameters.mode;
  const float size = bp ? bp->GetParticleSize(mode) : 0.1f;
  const float mass = bp ? bp->GetParticleMass(mode) : 0.1f;
  const float invMass = mass > 0 ? 1.0f / mass : 0.0f;
  solverIndices = s.AllocateSlots(_capacity, _actorIndex);
  _activeCount = 0;
  const Vec4 origin = ActorLocalToSolverMatrix()[3];
  // With no blueprint the particles still count as fluid; only a blueprint of another kind, such
  // as GranularMaterial, leaves the fluid flag off.
  int32_t phase = _group | (_selfCollisions ? fluid::kPhaseSelfCollide : 0) | (!bp || fluidBp ? fluid::kPhaseFluid : 0);
  for (int slot : solverIndices) {
    size_t k = size_t(slot);
    s.positions[k] = Vec4(Vec3(origin), 0);
    s.startPositions[k] = s.positions[k];
    s.velocities[k] = Vec4(0);
    s.invMasses[k] = invMass;
    s.invRotationalMasses[k] = invMass;
    s.phases[k] = phase;
    s.colors[k] = Color{};
    s.filters[k] = fluid::kFilterAll;
    s.principalRadii[k] = Vec4(Vec3(size * 0.5f), 0);
    // A fluid material gives its own radius, another blueprint gives 0, and no blueprint gives
    // 0.1, the same as the default particle size.
    s.smoothingRadii[k] = fluidBp ? fluidBp->GetSmoothingRadius(mode) : (bp ? 0.0f : 0.1f);
    s.restDensities[k] = fluidBp ? fluidBp->restDensity : 0.0f;
    s.viscosities[k] = fluidBp ? fluidBp->viscosity : 0.0f;
    s.vorticities[k] = fluidBp ? fluidBp->vorticity : 0.0f;
    s.surfaceTensions[k] = fluidBp ? fluidBp->surfaceTension : 0.0f;
    s.buoyancies[k] = fluidBp ? fluidBp->buoyancy : -1.0f;
    s.atmosphericDrag[k] = fluidBp ? fluidBp->atmosphericDrag : 0.0f;
    s.atmosphericPressure[k] = fluidBp ? fluidBp->atmosphericPressure : 0.0f;
    s.diffusion[k] = fluidBp ? fluidBp->diffusion : 0.0f;
    s.userData[k] = fluidBp ? fluidBp->diffusionData : Vec4(0);
  }
}

void FluidActor::UnloadBlueprint(FluidSolver& s) {
  for (int slot : solverIndices) s.FreeSlot(slot);
  solverIndices.clear();
  _activeCount = 0;
}

void FluidActor::SetSelfCollisions(bool on) {
  // Stored as well as applied to the slots below, so an actor without a solver picks up the choice
  // when it loads.
  _selfCollisions = on;
  FluidSolver* s = solver();
  if (!s) return;
  for (int slot : solverIndices) {
    int32_t& ph = s->phases[size_t(slot)];
    ph = on ? (ph | fluid::kPhaseSelfCollide) : (ph & ~fluid::kPhaseSelfCollide);
  }
}

void FluidActor::BeginStep(float) {}

// The first _activeCount entries of solverIndices are the active particles and the rest are spare.
// Activating swaps the chosen entry to the border and moves the border: with 3 active, index 7
// trades places with index 3 and the count becomes 4.
bool FluidActor::ActivateParticle(int index) {
  FluidSolver* s = solver();
  if (!s || index < _activeCount || index >= int(solverIndices.size())) return false;
  std::swap(solverIndices[size_t(index)], solverIndices[size_t(_activeCount)]);
  // Both swapped slots need their back index renewed, or particleToActor would point at the other
  // particle's place in the actor.
  s->particleToActor[size_t(solverIndices[size_t(index)])].indexInActor = index;
  s->particleToActor[size_t(solverIndices[size_t(_activeCount)])].indexInActor = _activeCount;
  s->SetActive(solverIndices[size_t(_activeCount)], true);
  ++_activeCount;
  return true;
}

// The reverse swap: with 4 active, deactivating index 1 trades it with index 3 and leaves 3
// active. Another particle now sits at index 1, so a loop walking upward has to look at the same
// index again.
bool FluidActor::DeactivateParticle(int index) {
  FluidSolver* s = solver();
  if (!s || index < 0 || index >= _activeCount) return false;
  const int last = _activeCount - 1;
  std::swap(solverIndices[size_t(index)], solverIndices[size_t(last)]);
  s->particleToActor[size_t(solverIndices[size_t(index)])].indexInActor = index;
  s->particleToActor[size_t(solverIndices[size_t(last)])].indexInActor = last;
  s->SetActive(solverIndices[size_t(last)], false);
  --_activeCount;
  return true;
}

Mat4 FluidActor::ActorLocalToSolverMatrix() const {
  const Mat4& world = transform().localToWorldMatrix();
  const FluidSolver* s = solver();
  return s ? glm::inverse(s->transform().localToWorldMatrix()) * world : world;
}

// --- block -------------------------------------------------------------------------------------

void FluidBlock::VisitFields(FieldVisitor& v) {
  FluidActor::VisitFields(v);
  v.Optional("blueprint", blueprint);
  v.Optional("shapes", shapes);
}

// Adds the shapes' points after the particles already active and returns how many it made. It
// stops when the capacity is used up: two shapes of 40 points in an empty block of 50 give 40 and
// then 10.
int FluidBlock::Fill() {
  FluidSolver* s = solver();
  if (!s) return 0;
  const float size = blueprint ? blueprint->GetParticleSize(s->parameters.mode) : 0.1f;
  int made = 0;
  for (auto& ref : shapes) {
    FluidEmitterShape* shape = ref.get();
    if (!shape) continue;
    // The size and the matrix are set before use: GenerateDistribution spaces its points by
    // particleSize, and the loop below places them with the matrix.
    shape->particleSize = size;
    shape->UpdateLocalToSolverMatrix();
    shape->GenerateDistribution();
    for (const FluidDistributionPoint& p : shape->distribution) {
      // Taking the first spare index means ActivateParticle swaps the entry with itself, so the
      // slot filled below is the one that becomes active.
      const int index = activeParticleCount();
      if (index >= particleCount()) return made;
      const size_t slot = size_t(solverIndices[size_t(index)]);
      const Vec4 at = shape->localToSolverMatrix * Vec4(Vec3(p.position), 1);
      s->positions[slot] = Vec4(Vec3(at), 0);
      s->startPositions[slot] = s->positions[slot];
      s->velocities[slot] = Vec4(0);
      s->colors[slot] = shape->color;
      ActivateParticle(index);
      ++made;
    }
  }
  return made;
}

// --- solver ------------------------------------------------------------------------------------

FluidSolver::FluidSolver(const FluidSolver& o) : Component(o), fluid::Solver(o) {}

FluidSolver::~FluidSolver() {
  // A solver destroyed without OnDisable must still leave the list, or the module would step a
  // dangling pointer.
  RemoveEnabled(Solvers(), this, _slot, [](FluidSolver* c) -> int& { return c->_slot; });
}

void FluidSolver::VisitFields(FieldVisitor& v) {
  v.Optional("gravity", parameters.gravity);
  v.Optional("iterations", parameters.iterations);
  v.Optional("minSubsteps", parameters.minSubsteps);
  v.Optional("maxSubsteps", parameters.maxSubsteps);
  v.Optional("relaxation", parameters.relaxation);
  v.Optional("colliderFriction", parameters.colliderFriction);
  v.Optional("allowSleep", parameters.allowSleep);
  v.Optional("simulateWhenInvisible", simulateWhenInvisible);
  v.Optional("mode", parameters.mode);
}

void FluidSolver::OnEnable() { AddEnabled(Solvers(), this, _slot); }
void FluidSolver::OnDisable() {
  RemoveEnabled(Solvers(), this, _slot, [](FluidSolver* c) -> int& { return c->_slot; });
}

void FluidSolver::OnDestroy() {
  // RemoveFromSolver calls back into RemoveActor, which empties entries but does not erase them,
  // so this loop over _actors stays valid.
  for (auto& a : _actors)
    if (FluidActor* actor = a.get()) actor->RemoveFromSolver();
  _actors.clear();
}

// Takes the first empty entry before growing the list, so an index freed by one actor serves the
// next.
int FluidSolver::AddActor(FluidActor& actor) {
  size_t k = 0;
  while (k < _actors.size() && _actors[k]) ++k;
  if (k == _actors.size()) _actors.emplace_back();
  _actors[k] = Ref<FluidActor>(actor);
  actor._solver = Ref<FluidSolver>(*this);
  // Groups count from 1, so the actor in entry 0 gets group 1; the mask keeps the number inside
  // the group bits of the phase.
  actor._group = int32_t(k + 1) & fluid::kPhaseGroupMask;
  actor._actorIndex = int(k);
  return int(k);
}

void FluidSolver::RemoveActor(FluidActor& actor) {
  // The entry is emptied, not erased: the other actors' _actorIndex values and the owners in
  // particleToActor are positions in this list and must not shift.
  for (auto& a : _actors)
    if (a.get() == &actor) a.Reset();
}

FluidActor* FluidSolver::ActorOf(int slot) const {
  if (slot < 0 || slot >= SlotCount()) return nullptr;
  int a = particleToActor[size_t(slot)].actor;
  return a >= 0 && size_t(a) < _actors.size() ? _actors[size_t(a)].get() : nullptr;
}

Vec3 FluidSolver::SolverToWorld(Vec3 p) const { return transform().TransformPoint(p); }
Vec3 FluidSolver::WorldToSolver(Vec3 p) const { return transform().InverseTransformPoint(p); }
Vec3 FluidSolver::ParticleWorldPosition(int slot) const {
  // A slot out of range gives the world origin, which a caller cannot tell from a particle that
  // really is there.
  if (slot < 0 || slot >= SlotCount()) return Vec3(0);
  return SolverToWorld(Vec3(positions[size_t(slot)]));
}

void FluidSolver::BeginStep(float dt) {
  if (parameters.mode == FluidSolverMode::mode3D && !_reportedMode) {
    _reportedMode = true;
    ReportWarning("fluid.mode_3d", "the fluid solver on {} is set to mode3D; it simulates in its x-y plane as in mode2D",
                  gameObject().Path());
  }
  // Walked by index because a hook that adds an actor may grow _actors, which would invalidate
  // iterators.
  for (size_t k = 0; k < _actors.size(); ++k)
    if (FluidActor* a = _actors[k].get(); a && a->IsActiveAndEnabled()) a->BeginStep(dt);

  // The colliders near the particles, placed in this solver's plane.
  colliders.clear();
  // The bounds are taken after the actors' hooks, so particles they activate or move count. The
  // collider list is already empty by then, so a solver without bounds keeps none from the last
  // step.
  UpdateBounds();
  if (!hasBounds()) return;
  float speed = 0;
  for (int s : ActiveSlots()) speed = std::max(speed, glm::length(Vec2(velocities[size_t(s)])));
  Vec2 extent = boundsMax() - boundsMin();
  // Room for twice the distance the fastest particle covers in the step, plus a tenth of the
  // larger extent and a fixed 0.05. Speed 5, dt 0.02 and extent 2 give 0.2 + 0.2 + 0.05 = 0.45.
  float margin = speed * dt * 2 + 0.1f * std::max(extent.x, extent.y) + 0.05f;
  Vec2 lo = boundsMin() - margin, hi = boundsMax() + margin;
  const uint32_t mine = transform().Version();
  for (FluidCollider2D* c : FluidCollider2D::EnabledColliders()) {
    fluid::Placement2D at = c->PlacementIn(transform());
    Vec2 a, b;
    c->LocalBounds(a, b);
    Vec2 clo(INFINITY), chi(-INFINITY);
    // All four corners are placed, because under rotation any of them can become the outermost
    // one.
    for (Vec2 corner : {a, b, Vec2(a.x, b.y), Vec2(b.x, a.y)}) {
      Vec2 p = at.Apply(corner);
      clo = glm::min(clo, p);
      chi = glm::max(chi, p);
    }
    if (c->shape().kind == FluidColliderShape::circle) {
      // A circle's reach is its radius times the longer axis, and it replaces the corner box:
      // radius 0.5 with axes of length 2 and 1 reaches 1.
      float r = c->shape().radius * std::max(glm::length(at.axisX), glm::length(at.axisY));
      Vec2 centre = at.Apply(c->shape().center);
      clo = centre - r;
      chi = centre + r;
    }
    if (chi.x < lo.x || clo.x > hi.x || chi.y < lo.y || clo.y > hi.y) continue;
    fluid::Collider& out = colliders.emplace_back();
    out.shape = c->shape();
    out.placement = at;
    out.filter = c->filter();
    out.key = uint64_t(reinterpret_cast<uintptr_t>(c));
    // Mixes everything the placed geometry depends on. The solver's own transform version is part
    // of it because the placement is relative to the solver, so moving the solver matters even
    // when the collider rests.
    out.version = (uint64_t(c->transform().Version()) << 32) ^ (uint64_t(mine) << 8) ^ (uint64_t(c->shapeVersion()) << 48) ^
                  uint64_t(uint32_t(c->filter()));
  }
}

void FluidSolver::EndStep(float) {
  if (int n = TakeRepairedCount())
    ReportWarning("fluid.bad_particle_state",
                  "the fluid solver on {} found {} particle positions or velocities that were not finite; they were put back where the "
                  "particle started the step, at rest",
                  gameObject().Path(), n);
  for (auto& why : TakeGeometryErrors())
    ReportError("fluid.bad_collider", "the fluid solver on {} leaves a collider out: {}", gameObject().Path(), why);
  // Steps with no particles, or that the solver slept through, are not counted.
  if (lastStep().particles > 0 && !lastStep().slept) ++_steps;
}

// Steps this one solver by itself, with the same three phases in the same order as StepAll.
void FluidSolver::Step(float dt) {
  if (!ShouldStep()) return;
  BeginStep(dt);
  Simulate(dt);
  EndStep(dt);
}

const std::vector<FluidSolver*>& FluidSolver::EnabledSolvers() { return Solvers(); }

// --- module ------------------------------------------------------------------------------------

FluidModule::FluidModule() : FluidModule(Options{}) {}
FluidModule::FluidModule(Options options) : _options(options) {
  // A rate of at least 1 keeps the division in EndFrame away from zero and a step no longer than
  // one second.
  _options.stepRate = std::max(_options.stepRate, 1.0f);
  _options.maxStepsPerFrame = std::max(_options.maxStepsPerFrame, 1);
  if (_options.threads > 1) _pool = std::make_unique<fluid::JobPool>(_options.threads);
}
FluidModule::~FluidModule() = default;

void FluidModule::EndFrame() {
  auto start = std::chrono::steady_clock::now();
  _stats = Stats{};
  const double step = 1.0 / _options.stepRate;
  _accumulator += Time::DeltaTime();
  // The small addition lets a sum that rounding left just short of a whole step still count. At
  // rate 50 a frame of 0.05 s runs 2 steps of 0.02 and carries 0.01 over.
  int n = int(_accumulator / step + 1e-6);
  if (n > _options.maxStepsPerFrame) {
    n = _options.maxStepsPerFrame;
    // Time beyond the limit is dropped, not carried over, so one slow frame does not load the next
    // ones. At rate 50 with a limit of 3, a one-second frame runs 3 steps and forgets the rest.
    _accumulator = n * step;
  }
  for (int k = 0; k < n; ++k) StepAll(float(step));
  // The rounding allowance can run a step slightly early, which would leave a tiny negative
  // remainder.
  _accumulator = std::max(0.0, _accumulator - n * step);
  _stats.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void FluidModule::StepAll(float dt) {
  ++_stats.steps;
  // The due solvers are picked once, before the hooks run, so all three phases cover the same ones
  // even if a hook changes the enabled list.
  _due.clear();
  for (FluidSolver* s : FluidSolver::EnabledSolvers())
    if (s->ShouldStep()) _due.push_back(s);
  // Game code runs here (the actors' hooks), on this thread, before any solver moves.
  for (FluidSolver* s : _due) s->BeginStep(dt);
  if (_pool && _due.size() > 1) {
    // Each job index stands for a different solver, so no two jobs step the same one.
    _pool->Run(int(_due.size()), [this, dt](int k) { _due[size_t(k)]->Simulate(dt); });
  } else {
    for (FluidSolver* s : _due) s->Simulate(dt);
  }
  for (FluidSolver* s : _due) s->EndStep(dt);
  // Adds up over the frame's steps: 3 due solvers in each of 2 steps count as 6.
  _stats.solvers += int(_due.size());
}

}  // namespace wc
