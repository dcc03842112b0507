/*
 * Feeds particles into a fluid solver and gives them their physical properties. FillRoutine calls
 * EmitParticle, which prepares the next inactive particle from a distribution point and the
 * material, then activates it. Per-particle data lives in the solver's arrays, reached through
 * solverIndices, so an actor index must be translated to a slot before any write. The enumerator
 * remembers the last point used between emissions and restarts when the distributions are rebuilt.
 */
#include "game/FluidCustom/CustomFluidEmitter.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace wildcat {

WC_REGISTER_COMPONENT(CustomFluidEmitter);

namespace {

// The low 24 bits of a phase hold the group; the two flags below are bits 24 and 25, so masking
// with this clears both and keeps the group.
constexpr int32_t kGroupBits = 0x00FFFFFF;
constexpr int32_t kSelfCollision = 0x1000000;
constexpr int32_t kFluid = 0x2000000;

}  // namespace

void CustomFluidEmitter::VisitFields(wc::FieldVisitor& v) {
  FluidActor::VisitFields(v);
  v.Optional("emitterBlueprint", emitterBlueprint);
  v.Optional("filter", filter);
  v.Optional("speed", speed);
  v.Optional("randomVelocity", randomVelocity);
  v.Optional("useShapeColor", useShapeColor);
  v.Optional("emitterShapes", emitterShapes);
}

// --- the fill ------------------------------------------------------------------------------------

void CustomFluidEmitter::SpawnParticles(int particlesCount) { RunRoutine(FillRoutine(particlesCount)); }

wc::Routine CustomFluidEmitter::FillRoutine(int particlesCount) {
  // Forced while the oil settles, so it lands in its pocket even off-screen. (A hidden emitter's
  // routines stop; the deposit's visibility switch waits for the fill for that reason.)
  if (wc::FluidSolver* s = solver()) s->simulateWhenInvisible = true;
  // An offset of -2 to 2 times 0.25 s spreads the particles up to half a second of travel either
  // way along their velocity. Once the emitter is full, the remaining calls just return false.
  for (int k = 0; k < particlesCount; ++k) EmitParticle(wc::Random::Range(-2.0f, 2.0f), 0.25f);
  co_await wc::WaitSeconds{1.0f};
  _allParticlesSpawned = true;
  // The solver is fetched again because the routine was suspended for a second and the earlier
  // pointer may no longer hold.
  if (wc::FluidSolver* s = solver()) s->simulateWhenInvisible = false;
}

bool CustomFluidEmitter::EmitParticle(float offset, float deltaTime) {
  if (activeParticleCount() == particleCount() || !isLoaded()) return false;
  // Active particles take the indices below the active count, so the count itself is the first
  // free one. Its data is written before activation, so it does not go live with stale values.
  const int index = activeParticleCount();
  ResetParticle(index, offset, deltaTime);
  if (!ActivateParticle(index)) return false;
  OnEmitParticle.Invoke(*this, activeParticleCount() - 1);
  m_IsEmitting = true;
  return true;
}

void CustomFluidEmitter::ResetParticle(int index, float offset, float deltaTime) {
  wc::FluidSolver* s = solver();
  if (!s) return;
  const size_t slot = size_t(solverIndices[size_t(index)]);
  const wc::FluidDistributionPoint point = NextDistributionPoint();
  const wc::Vec3 d(point.velocity);
  // The random direction lies in the solver's plane, where the particles move.
  wc::Vec3 u;
  if (s->parameters.mode == wc::FluidSolverMode::mode3D) {
    u = wc::Random::OnUnitSphere();
  } else {
    const float a = wc::Random::Range(0.0f, 6.2831853f);
    u = wc::Vec3(std::cos(a), std::sin(a), 0);
  }
  // Blends from the point's direction at 0 to the random one at 1. The result is not normalised:
  // halfway between (0, 0, 1) and (1, 0, 0) is (0.5, 0, 0.5), about 0.71 long, so that particle is
  // slower.
  const wc::Vec3 v = d + (u - d) * std::clamp(randomVelocity, 0.0f, 1.0f);
  const wc::Vec3 p = wc::Vec3(point.position) + v * speed * deltaTime * offset;
  s->positions[slot] = wc::Vec4(p, 0);
  // Both positions are written so that neither keeps the place of the slot's previous use.
  s->startPositions[slot] = wc::Vec4(p, 0);
  s->velocities[slot] = wc::Vec4(v * speed, 0);
  UpdateParticleMaterial(index);
  if (useShapeColor) s->colors[slot] = point.color;
}

bool CustomFluidEmitter::KillParticle(int index) {
  if (!DeactivateParticle(index)) return false;
  // Listeners get the active count after the deactivation, not the index the caller passed in.
  OnKillParticle.Invoke(*this, activeParticleCount());
  return true;
}

// --- material --------------------------------------------------------------------------------------

void CustomFluidEmitter::UpdateParticleMaterial(int index) {
  wc::FluidSolver* s = solver();
  if (!s || index < 0 || index >= int(solverIndices.size())) return;
  const size_t slot = size_t(solverIndices[size_t(index)]);
  UpdateParticleResolution(index);
  const wc::FluidEmitterBlueprint* bp = emitterBlueprint.get();
  // Three cases follow from this cast: a fluid material, some other blueprint treated as granular,
  // and no blueprint, which gets the plain defaults but still counts as fluid in the phase.
  const auto* fm = dynamic_cast<const wc::FluidMaterial*>(bp);
  s->restDensities[slot] = fm ? fm->restDensity : 0.0f;
  s->viscosities[slot] = fm ? fm->viscosity : 0.0f;
  s->vorticities[slot] = fm ? fm->vorticity : 0.0f;
  s->surfaceTensions[slot] = fm ? fm->surfaceTension : 0.0f;
  s->buoyancies[slot] = fm ? fm->buoyancy : -1.0f;
  s->atmosphericDrag[slot] = fm ? fm->atmosphericDrag : 0.0f;
  s->atmosphericPressure[slot] = fm ? fm->atmosphericPressure : 0.0f;
  s->diffusion[slot] = fm ? fm->diffusion : 0.0f;
  s->userData[slot] = fm ? fm->diffusionData : wc::Vec4(0);
  s->filters[slot] = filter;
  const bool granular = bp && !fm;
  // A phase of 0x3000005 becomes 0x1000005 for grains and stays as it is for fluid; group 5
  // survives either way.
  s->phases[slot] = (s->phases[slot] & kGroupBits) | (granular ? kSelfCollision : kSelfCollision | kFluid);
}

void CustomFluidEmitter::UpdateParticleResolution(int index) {
  wc::FluidSolver* s = solver();
  if (!s || index < 0 || index >= int(solverIndices.size())) return;
  const size_t slot = size_t(solverIndices[size_t(index)]);
  const wc::FluidEmitterBlueprint* bp = emitterBlueprint.get();
  const auto* fm = dynamic_cast<const wc::FluidMaterial*>(bp);
  const wc::FluidSolverMode mode = s->parameters.mode;
  const float size = bp ? bp->GetParticleSize(mode) : 0.1f;
  const float mass = bp ? bp->GetParticleMass(mode) : 0.1f;
  float radius = size * 0.5f;
  if (bp && !fm) {
    // Grains come a little uneven: up to randomness hundredths of their size smaller.
    const auto* gm = dynamic_cast<const wc::GranularMaterial*>(bp);
    const float spread = size / 100.0f * (gm ? gm->randomness : 0.0f);
    // With size 0.2 and randomness 10 the spread is 0.02, so radii fall between 0.081 and 0.101.
    // The max keeps a negative randomness from turning the range round.
    radius = size * 0.5f + 0.001f - wc::Random::Range(0.0f, std::max(spread, 0.0f));
  }
  s->principalRadii[slot] = wc::Vec4(radius, radius, radius, 0);
  // Grains get 0, fluids ask their material, and an emitter without a blueprint uses 0.1.
  s->smoothingRadii[slot] = fm ? fm->GetSmoothingRadius(mode) : (bp ? 0.0f : 0.1f);
  // Written as a negation so that NaN is caught too. The flag limits the report to one per
  // emitter, since this runs for every particle.
  if (!(mass > 0) && !_reportedMass) {
    _reportedMass = true;
    wc::ReportError("fluid.massless_material",
                    "the fluid emitter on {} has a material whose particles weigh nothing (density {}, size {}); they are held in place",
                    gameObject().Path(), fm ? fm->restDensity : 0.0f, size);
  }
  // An inverse mass of 0 is what holds a particle in place, and the test also avoids dividing by
  // zero.
  const float invMass = mass > 0 ? 1.0f / mass : 0.0f;
  s->invMasses[slot] = invMass;
  s->invRotationalMasses[slot] = invMass;
}

void CustomFluidEmitter::SetFilter(int32_t value) {
  if (value == filter) return;
  filter = value;
  if (wc::FluidSolver* s = solver())
    for (int slot : solverIndices) s->filters[size_t(slot)] = filter;
}

void CustomFluidEmitter::SetSelfCollisions(bool on) {
  _selfCollisions = on;
  wc::FluidSolver* s = solver();
  if (!s) return;
  const wc::FluidEmitterBlueprint* bp = emitterBlueprint.get();
  // A missing blueprint counts as fluid, matching UpdateParticleMaterial.
  const bool fluid = !bp || dynamic_cast<const wc::FluidMaterial*>(bp);
  for (int slot : solverIndices) {
    int32_t& phase = s->phases[size_t(slot)];
    phase = (phase & kGroupBits) | (fluid ? kFluid : 0) | (on ? kSelfCollision : 0);
  }
}

// --- distribution ------------------------------------------------------------------------------------

std::vector<wc::FluidEmitterShape*> CustomFluidEmitter::LiveShapes() const {
  std::vector<wc::FluidEmitterShape*> out;
  // Shapes that are gone are skipped, so positions in the result can differ from those in
  // emitterShapes.
  for (const auto& r : emitterShapes)
    if (r) out.push_back(r.get());
  return out;
}

wc::FluidDistributionPoint CustomFluidEmitter::NextDistributionPoint() {
  const std::vector<wc::FluidEmitterShape*> shapes = LiveShapes();
  wc::FluidDistributionPoint out;
  if (shapes.empty()) {
    // No shapes: the emitter's own origin, along its forward axis.
    const wc::Mat4 m = ActorLocalToSolverMatrix();
    out.position = m[3];
    out.velocity = wc::Vec4(wc::Vec3(m[2]), 0);
    return out;
  }
  DistributionEnumerator& e = distEnumerator;
  // A shape without points still counts as one, so it gets its turn and emits from its own origin.
  auto pointsOf = [&](int k) { return std::max<int>(1, int(shapes[size_t(k)]->distribution.size())); };
  // An index out of range, as after shapes have gone, starts over. From there, shapes with 2 and 1
  // points give (0, 0), (0, 1), (1, 0), then (0, 0) again.
  if (e.shape < 0 || e.shape >= int(shapes.size())) {
    e.shape = 0;
    e.point = 0;
  } else if (++e.point >= pointsOf(e.shape)) {
    e.shape = (e.shape + 1) % int(shapes.size());
    e.point = 0;
  }
  const wc::FluidEmitterShape& shape = *shapes[size_t(e.shape)];
  const wc::Mat4& m = shape.localToSolverMatrix;
  if (shape.distribution.empty()) {
    out.position = m[3];
    out.velocity = wc::Vec4(wc::Vec3(m[2]), 0);
  } else {
    const wc::FluidDistributionPoint& p = shape.distribution[size_t(e.point)];
    // The 1 in w lets the matrix move the position; the 0 below keeps the velocity free of
    // translation.
    out.position = m * wc::Vec4(wc::Vec3(p.position), 1);
    out.velocity = m * wc::Vec4(wc::Vec3(p.velocity), 0);
  }
  out.color = shape.color;
  return out;
}

void CustomFluidEmitter::UpdateEmitterDistribution() {
  wc::FluidSolver* s = solver();
  if (!s) return;
  const wc::FluidEmitterBlueprint* bp = emitterBlueprint.get();
  const float size = bp ? bp->GetParticleSize(s->parameters.mode) : 0.1f;
  for (wc::FluidEmitterShape* shape : LiveShapes()) {
    // Set first, so the points are generated for the current particle size.
    shape->particleSize = size;
    // The points are read in solver space, so their matrix must be current before a fill.
    shape->UpdateLocalToSolverMatrix();
    shape->GenerateDistribution();
  }
  // The old place refers to points that were just replaced.
  distEnumerator = DistributionEnumerator{};
}

// --- steps ---------------------------------------------------------------------------------------------

void CustomFluidEmitter::LoadBlueprint(wc::FluidSolver& s) {
  FluidActor::LoadBlueprint(s);
  // Runs after the base load, because it needs the solver and its slots; particles already active
  // get their material again.
  for (int i = 0; i < activeParticleCount(); ++i) UpdateParticleMaterial(i);
  UpdateEmitterDistribution();
}

void CustomFluidEmitter::BeginStep(float stepTime) {
  FluidActor::BeginStep(stepTime);
  // Refreshed each step so that a moving shape emits from where it is now.
  for (wc::FluidEmitterShape* shape : LiveShapes()) shape->UpdateLocalToSolverMatrix();
  if (activeParticleCount() == particleCount()) m_IsEmitting = false;
}

}  // namespace wildcat
