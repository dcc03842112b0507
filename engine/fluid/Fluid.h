// Fluid: a particle fluid solver of our own (position-based fluids in the x-y plane) and the scene
// components that feed it: solvers, actors that own particles, emitter shapes, materials
// ("blueprints"), 2D colliders, and the engine module that steps the solvers each frame.
//
// Depends on engine/scene (components, transforms, assets, the engine's modules) and Box2D, which
// builds and measures the collider shapes (standalone shapes and distance queries, no b2World).
// Box2D stays behind this header: only engine/fluid/FluidShapes.cpp includes it, so game code may
// include this file. The solver itself is plain data and code (FluidSolver.h) that tests and
// benchmarks may drive without a scene.
//
// How it fits together:
//   - FluidSolver is a component that is a fluid::Solver: per-particle arrays (structure of
//     arrays), slots and their owners, the step. Particles live in the solver object's own space.
//   - A FluidActor (a component on the solver's object or below it) reserves `capacity` slots in
//     the nearest solver above it when enabled ("loading its blueprint") and hands them back when
//     disabled or destroyed; a derived actor may keep its particles while disabled. Its particles
//     are activated and deactivated one by one, the active ones always first in its index table.
//   - FluidCollider2D components anywhere in the scene collide with every solver they come near,
//     subject to the filter rule (FluidSolver.h).
//   - FluidModule steps every enabled solver at a fixed rate (60 Hz) in EndFrame, before the
//     renderer: the actors' begin-of-step hooks and the gathering of colliders on the main thread,
//     then the solvers (on several threads if asked: they share nothing), then reports. An
//     invisible solver steps only while it is forced to (simulateWhenInvisible); FluidRenderer
//     (engine/render) says what is visible.
//
// Index: FluidEmitterBlueprint, FluidMaterial, GranularMaterial - FluidDistributionPoint,
// FluidEmitterShape (Box, Edge, Disk) - FluidCollider2D - FluidActor, FluidBlock - FluidSolver -
// FluidModule.
#pragma once

#include "engine/fluid/FluidSolver.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace wc {

class FluidSolver;
class FluidActor;

namespace fluid {
class JobPool;
}

// ---------------------------------------------------------------------------------------------
// Materials
// ---------------------------------------------------------------------------------------------

// What an actor's particles are made of: their size and mass for each solver mode. Data field:
// "particleSize" (the distance between particle centres at rest, also their diameter; 0.1).
class FluidEmitterBlueprint : public Asset {
 public:
  void VisitFields(FieldVisitor& v) override { v.Optional("particleSize", particleSize); }
  virtual float GetParticleSize(FluidSolverMode) const { return particleSize; }
  virtual float GetParticleMass(FluidSolverMode mode) const = 0;

  float particleSize = 0.1f;
};

// A liquid. Fields (all optional): "restDensity" (1000; with the particle size it fixes the mass:
// density x size^2 in 2D, x size^3 in 3D), "smoothing" (the kernel radius in particle sizes, 2),
// "viscosity" (XSPH, per 1/60 s, 0.2), "vorticity" (confinement, 0), "surfaceTension" (cohesion,
// 0), "buoyancy" (gravity acts times -buoyancy, so -1 is a liquid that falls; -1),
// "atmosphericDrag" and "atmosphericPressure" (what the air does to surface particles, 0),
// "diffusion" (how fast user data mixes between neighbours, per second, 0) and "diffusionData"
// (the user data particles are born with, [0, 0, 0, 0]).
class FluidMaterial : public FluidEmitterBlueprint {
 public:
  void VisitFields(FieldVisitor& v) override;
  float GetParticleMass(FluidSolverMode mode) const override;
  float GetSmoothingRadius(FluidSolverMode mode) const { return smoothing * GetParticleSize(mode); }

  float restDensity = 1000;
  float smoothing = 2.0f;
  float viscosity = 0.2f;
  float vorticity = 0;
  float surfaceTension = 0;
  float buoyancy = -1;
  float atmosphericDrag = 0;
  float atmosphericPressure = 0;
  float diffusion = 0;
  Vec4 diffusionData{0};
};

// Grains: solid particles that collide by their radii. Fields: "density" (1000, for the mass like
// restDensity above), "randomness" (how much smaller than half their size grains may be, in
// hundredths of the size; 0).
class GranularMaterial : public FluidEmitterBlueprint {
 public:
  void VisitFields(FieldVisitor& v) override;
  float GetParticleMass(FluidSolverMode mode) const override;

  float density = 1000;
  float randomness = 0;
};

// ---------------------------------------------------------------------------------------------
// Emitter shapes
// ---------------------------------------------------------------------------------------------

struct FluidDistributionPoint {
  Vec4 position{0, 0, 0, 1};  // in the shape's own space
  Vec4 velocity{0, 0, 1, 0};  // direction of birth, in the shape's own space
  Color color{};
};

// Where an emitter's particles are born: points in the shape's own space, with the matrix that
// takes them into the solver's. Fields: "color" (given to the points, white). `particleSize` is
// set by the emitter that uses the shape (the spacing of the points).
class FluidEmitterShape : public Component {
 public:
  void VisitFields(FieldVisitor& v) override { v.Optional("color", color); }
  // Fills `distribution` again at the current particle size.
  virtual void GenerateDistribution() = 0;
  // The shape's transform relative to the solver above it (its world matrix without one).
  void UpdateLocalToSolverMatrix();

  Color color{};
  float particleSize = 0.1f;
  std::vector<FluidDistributionPoint> distribution;
  Mat4 localToSolverMatrix{1};
};

// A filled rectangle in the shape's x-y plane, centred on its origin. Field: "size" ([1, 1]).
class FluidEmitterShapeBox : public FluidEmitterShape {
 public:
  void VisitFields(FieldVisitor& v) override;
  void GenerateDistribution() override;
  Vec2 size{1, 1};
};

// A line of points along the shape's x axis, centred on its origin. Field: "length" (1).
class FluidEmitterShapeEdge : public FluidEmitterShape {
 public:
  void VisitFields(FieldVisitor& v) override;
  void GenerateDistribution() override;
  float length = 1;
};

// A filled ellipse in the shape's x-y plane. Field: "radii" ([0.5, 0.5]).
class FluidEmitterShapeDisk : public FluidEmitterShape {
 public:
  void VisitFields(FieldVisitor& v) override;
  void GenerateDistribution() override;
  Vec2 radii{0.5f, 0.5f};
};

// ---------------------------------------------------------------------------------------------
// Colliders
// ---------------------------------------------------------------------------------------------

struct FluidDistance {
  float distance = 0;  // 0 inside a solid shape
  Vec3 point{0};       // the closest point of the collider, world space (z of the query)
  Vec3 normal{0, 1, 0};
  bool valid = false;
};

// A 2D shape in its object's x-y plane that keeps fluid particles out. Fields (all optional):
// "shape" (box | circle | polygon | edge | chain, box), "center" ([0, 0]), "size" ([1, 1], box),
// "radius" (0.5, circle), "points" (polygon: 3 to 8 convex; edge: 2; chain: 2 or more), "loop"
// (chain, false), "filter" (the filter word, every category and category bit 0: -65535).
// The object's scale applies; rotations about other axes than z are ignored.
class FluidCollider2D : public Component {
 public:
  FluidCollider2D() = default;
  FluidCollider2D(const FluidCollider2D& o);
  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  const fluid::ColliderShape& shape() const { return _shape; }
  void SetShape(fluid::ColliderShape s);
  int32_t filter() const { return _filter; }
  void SetFilter(int32_t f) { _filter = f; }

  // The closest point of the collider to a world point (in the world x-y plane).
  FluidDistance Distance(Vec3 worldPoint) const;
  // The collider as a solver sees it (placed in the solver's plane).
  fluid::Placement2D PlacementIn(const Transform& solver) const;
  // The shape's box in its own plane (before placement).
  void LocalBounds(Vec2& lo, Vec2& hi) const;
  uint32_t shapeVersion() const { return _version; }

  static const std::vector<FluidCollider2D*>& EnabledColliders();

 private:
  fluid::ColliderShape _shape;
  int32_t _filter = fluid::kFilterAll;
  uint32_t _version = 1;
  int _slot = -1;
};

// ---------------------------------------------------------------------------------------------
// Actors
// ---------------------------------------------------------------------------------------------

// The base of everything that owns particles in a solver. Field: "capacity" (particle slots
// reserved in the solver, 0 to 100000; 100).
class FluidActor : public Component {
 public:
  FluidActor() = default;
  FluidActor(const FluidActor& o);
  ~FluidActor() override;

  void VisitFields(FieldVisitor& v) override;
  // Loads into the nearest solver above (or on) this object, if not loaded yet.
  void OnEnable() override;
  // Unloads: the particles go. A derived actor may override this to keep them.
  void OnDisable() override;
  void OnDestroy() override;

  FluidSolver* solver() const;
  bool isLoaded() const { return solver() != nullptr; }
  int particleCount() const { return _capacity; }
  int activeParticleCount() const { return _activeCount; }
  // Actor particle index -> solver slot. Indices below activeParticleCount() are the active ones.
  std::vector<int> solverIndices;

  // Activates an inactive particle (index >= activeParticleCount()), which becomes the last
  // active one; deactivates an active one, which goes just behind the active ones (the last
  // active one takes its index). False when the particle is not in the asked state or the actor
  // is not loaded.
  bool ActivateParticle(int index);
  bool DeactivateParticle(int index);

  // Queries the solver and the renderer ask of an actor.
  virtual const FluidEmitterBlueprint* sourceBlueprint() const { return nullptr; }
  virtual bool usesCustomExternalForces() const { return false; }
  virtual bool usesAnisotropicParticles() const { return false; }
  virtual bool surfaceCollisions() const { return _surfaceCollisions; }
  virtual void SetSurfaceCollisions(bool on) { _surfaceCollisions = on; }
  bool selfCollisions() const { return _selfCollisions; }

  // Steps of the actor's life in its solver. LoadBlueprint reserves the slots and gives every
  // particle the blueprint's size, mass and phase (inactive, at the actor's origin);
  // UnloadBlueprint frees them. SetSelfCollisions sets bit 24 of every particle's phase.
  // BeginStep runs on the main thread before each solver step, EndStep after it.
  virtual void LoadBlueprint(FluidSolver& solver);
  virtual void UnloadBlueprint(FluidSolver& solver);
  virtual void SetSelfCollisions(bool on);
  virtual void BeginStep(float stepTime);
  virtual void EndStep(float /*stepTime*/) {}
  // Authoring-time validation (data loaded or changed outside a running step).
  virtual void OnValidate() {}

  // The actor's transform relative to its solver (its world matrix without a solver).
  Mat4 ActorLocalToSolverMatrix() const;
  // The phase group of this actor's particles (lower 24 bits), unique within its solver.
  int32_t group() const { return _group; }
  // Leaves the solver whatever a derived class does on disable (used by destruction).
  void RemoveFromSolver();

 protected:
  friend class FluidSolver;
  int _capacity = 100;
  bool _selfCollisions = true;
  bool _surfaceCollisions = false;

 private:
  Ref<FluidSolver> _solver;
  int _activeCount = 0;
  int _group = 0;
  int _actorIndex = -1;
};

// A block of particles that fills its shapes' points once, when it starts: scenes that show or
// measure the solver use it (the game's oil has an emitter of its own). Fields: "blueprint" (the
// material; none gives 0.1 particles with no density), "shapes" (references to emitter shapes),
// plus "capacity". Every point of every shape gets a particle at rest, until the capacity is
// reached.
class FluidBlock : public FluidActor {
 public:
  void VisitFields(FieldVisitor& v) override;
  void Start() override { Fill(); }
  // Activates a particle on each point not filled yet; returns how many it made.
  int Fill();
  const FluidEmitterBlueprint* sourceBlueprint() const override { return blueprint.get(); }

  AssetRef<FluidEmitterBlueprint> blueprint;
  std::vector<Ref<FluidEmitterShape>> shapes;
};

// ---------------------------------------------------------------------------------------------
// Solver component
// ---------------------------------------------------------------------------------------------

// A solver a game object owns. Fields (all optional): "gravity" ([0, -9.81]), "iterations" (1),
// "minSubsteps" (2), "maxSubsteps" (8), "relaxation" (0.7), "colliderFriction" (0.1),
// "allowSleep" (true), "simulateWhenInvisible" (false), "mode" (mode2D; mode3D is not simulated
// and is reported). Disabling it stops its steps and keeps its particles.
class FluidSolver : public Component, public fluid::Solver {
 public:
  FluidSolver() = default;
  FluidSolver(const FluidSolver& o);
  ~FluidSolver() override;

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // One whole step here and now: BeginStep, Simulate, EndStep (tests; the module splits them).
  void Step(float dt);
  // Main-thread half before a step: the actors' hooks and the colliders near the particles.
  void BeginStep(float dt);
  // Main-thread half after a step: reports of what the step had to repair.
  void EndStep(float dt);

  // The actor that owns a slot, or null.
  FluidActor* ActorOf(int slot) const;
  Vec3 SolverToWorld(Vec3 p) const;
  Vec3 WorldToSolver(Vec3 p) const;
  Vec3 ParticleWorldPosition(int slot) const;
  // Steps this solver has simulated (not skipped).
  int64_t stepCount() const { return _steps; }

  static const std::vector<FluidSolver*>& EnabledSolvers();

 private:
  friend class FluidActor;
  int AddActor(FluidActor& actor);
  void RemoveActor(FluidActor& actor);

  std::vector<Ref<FluidActor>> _actors;  // index = ParticleInActor::actor
  std::vector<uint64_t> _reportedColliders;
  bool _reportedMode = false;
  int64_t _steps = 0;
  int _slot = -1;
};

// ---------------------------------------------------------------------------------------------
// Module
// ---------------------------------------------------------------------------------------------

class FluidModule : public EngineModule {
 public:
  struct Options {
    float stepRate = 60;      // fixed steps per second of game time
    int threads = 1;          // threads the solvers are stepped on (the caller counts)
    int maxStepsPerFrame = 3; // a slow frame drops the time past this rather than fall behind
  };
  struct Stats {
    int steps = 0;        // fixed steps taken in the last frame
    int solvers = 0;      // solver steps simulated in the last frame (sleeping ones included)
    double cpuMs = 0;     // time spent in the last EndFrame
  };

  FluidModule();
  explicit FluidModule(Options options);
  ~FluidModule() override;

  void EndFrame() override;
  // One fixed step of every enabled solver (what EndFrame does per step).
  void StepAll(float dt);
  const Stats& stats() const { return _stats; }
  const Options& options() const { return _options; }

 private:
  Options _options;
  double _accumulator = 0;
  Stats _stats;
  std::vector<FluidSolver*> _due;
  std::unique_ptr<fluid::JobPool> _pool;
};

}  // namespace wc
