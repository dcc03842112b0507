// The oil of one deposit: a fluid actor that fills its pocket once, all in one frame, and from then
// on only loses particles when the pump takes them. It decides where every particle is born, how
// fast, and what it is made of (mass, radius, fluid values, filter, phase, colour) by writing the
// solver's arrays; the solver does the rest.
#pragma once

#include "engine/core/Event.h"
#include "engine/fluid/Fluid.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"

#include <cstdint>
#include <vector>

namespace wildcat {

class CustomFluidEmitter;

// Raised with the emitter and the particle's index in it.
using EmitterParticleCallback = wc::Event<CustomFluidEmitter&, int>;

class CustomFluidEmitter : public wc::FluidActor {
 public:
  EmitterParticleCallback OnEmitParticle;
  EmitterParticleCallback OnKillParticle;

  void VisitFields(wc::FieldVisitor& v) override;

  // The timed fill: forces the solver to simulate while invisible, emits particlesCount particles
  // at once (those past the capacity do nothing), and a second later marks the fill done and lets
  // the solver rest when it is not seen.
  void SpawnParticles(int particlesCount);
  void Initialize(int particlesCount) { SpawnParticles(particlesCount); }
  // Births the first inactive particle; false when the emitter is full (or not in a solver).
  bool EmitParticle(float offset, float deltaTime);
  // Deactivates the particle of this actor index; false when it was not active.
  bool KillParticle(int index);

  bool IsAllParticlesSpawned() const { return _allParticlesSpawned; }
  bool isEmitting() const { return m_IsEmitting; }
  int32_t Filter() const { return filter; }
  void SetFilter(int32_t value);

  // Per-particle material and resolution (nothing happens without a solver).
  void UpdateParticleMaterial(int index);
  void UpdateParticleResolution(int index);
  // Shapes at the material's particle size, their points made again, the sequence restarted.
  void UpdateEmitterDistribution();
  // The next point of the endless distribution sequence, in solver space.
  wc::FluidDistributionPoint NextDistributionPoint();

  // The actor's queries and steps.
  const wc::FluidEmitterBlueprint* sourceBlueprint() const override { return emitterBlueprint.get(); }
  bool usesCustomExternalForces() const override { return true; }
  bool usesAnisotropicParticles() const override { return true; }
  bool surfaceCollisions() const override { return false; }
  void SetSurfaceCollisions(bool) override {}
  void LoadBlueprint(wc::FluidSolver& solver) override;
  void SetSelfCollisions(bool on) override;
  void BeginStep(float stepTime) override;
  void OnValidate() override { UpdateEmitterDistribution(); }
  // The particles stay in the solver while the emitter's object is hidden.
  void OnDisable() override {}

 private:
  // Where the sequence stands: the shape and the point last given (-1 before the first).
  struct DistributionEnumerator {
    int shape = -1;
    int point = -1;
  };

  wc::Routine FillRoutine(int particlesCount);
  void ResetParticle(int index, float offset, float deltaTime);
  // The shapes that still exist, in list order.
  std::vector<wc::FluidEmitterShape*> LiveShapes() const;

  wc::AssetRef<wc::FluidEmitterBlueprint> emitterBlueprint;
  int32_t filter = int32_t(0xFFFF0002u);
  float speed = 0.25f;
  float randomVelocity = 0;
  bool useShapeColor = true;
  std::vector<wc::Ref<wc::FluidEmitterShape>> emitterShapes;
  DistributionEnumerator distEnumerator;
  bool m_IsEmitting = false;
  bool _allParticlesSpawned = false;
  bool _reportedMass = false;
};

}  // namespace wildcat
