// ParticleSystem: a CPU-simulated puff of small particles (dust, smoke, sparks, oil drops), drawn as
// flat camera-facing hexagons. The simulation runs in Update on scaled game time, with or without
// a window, so game code sees the same IsPlaying and counts headless.
//
// Data fields ("type": "ParticleSystem"), all optional:
//   playOnAwake true       starts playing whenever it is enabled
//   looping true           repeat the emission cycle of `duration` seconds; else emit once
//   duration 1             seconds of one cycle
//   rate 10                particles per second while emitting
//   bursts []              [{ "time": 0, "count": 20 }]: extra particles at a time of each cycle
//   lifetime 1             seconds a particle lives
//   startSpeed 2           metres per second along the shape's direction
//   startSize 0.2, endSize 0.05         metres across, over a particle's life
//   startColor, endColor   colours over a particle's life (alpha fades it)
//   gravity 0              multiple of 9.81 m/s² pulling down (negative rises, as smoke)
//   shape "cone"           "cone": from a disc of `radius` (0) around local +y, spread up to `angle`
//                          (25) degrees; "sphere": from inside `radius`, outwards; "box": from
//                          inside `size` [1, 1, 1], along local +y
//   maxParticles 200       particles beyond this are not emitted
//   simulationSpace "world"  "world": particles stay where they were emitted when the system
//                          moves; "local": they move with it
//
// Play starts a new cycle (if not emitting already); Stop ends emission and lets live particles
// finish; Clear removes the live particles; Emit(n) adds n at once, playing or not.
#pragma once

#include "engine/core/Random.h"
#include "engine/data/Enum.h"
#include "engine/render/EnabledList.h"
#include "engine/scene/Component.h"

#include <vector>

namespace wc {

WC_ENUM(ParticleShape, cone, sphere, box)
WC_ENUM(ParticleSpace, world, local)

struct ParticleBurst {
  float time = 0;
  int32_t count = 10;
  void VisitFields(FieldVisitor& v) {
    v("time", time);
    v("count", count);
  }
};

struct Particle {
  Vec3 position;  // world or local, by the simulation space
  Vec3 velocity;
  float age;
  float lifetime;
};

class ParticleSystem : public Component {
 public:
  ParticleSystem() = default;
  ParticleSystem(const ParticleSystem&) = default;  // the settings; a copy starts with no particles
  ~ParticleSystem() override;

  void VisitFields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Play();
  void Stop();
  void Clear();
  void Emit(int count);
  // Emitting, or particles still alive.
  bool IsPlaying() const { return _run->emitting || !_run->particles.empty(); }
  bool isEmitting() const { return _run->emitting; }
  int particleCount() const { return int(_run->particles.size()); }
  // Seconds into the current emission cycle.
  float time() const { return _run->time; }

  // Advances the simulation by dt seconds (Update does this each frame).
  void Simulate(float dt);

  const std::vector<Particle>& particles() const { return _run->particles; }
  ParticleSpace simulationSpace() const { return _space; }
  // A particle's size and colour at its age.
  float SizeAt(const Particle& p) const;
  Color ColorAt(const Particle& p) const;

  float rate() const { return _rate; }
  void SetRate(float perSecond) { _rate = perSecond < 0 ? 0 : perSecond; }
  Color startColor() const { return _startColor; }
  void SetStartColor(Color c) { _startColor = c; }
  Color endColor() const { return _endColor; }
  void SetEndColor(Color c) { _endColor = c; }

  static const std::vector<ParticleSystem*>& EnabledSystems();

 private:
  template <class, bool>
  friend class EnabledList;
  void EmitOne();
  void Advance(float dt);

  bool _playOnAwake = true;
  bool _looping = true;
  float _duration = 1;
  float _rate = 10;
  std::vector<ParticleBurst> _bursts;
  float _lifetime = 1;
  float _startSpeed = 2;
  float _startSize = 0.2f, _endSize = 0.05f;
  Color _startColor{1, 1, 1, 1}, _endColor{1, 1, 1, 0};
  float _gravity = 0;
  ParticleShape _shape = ParticleShape::cone;
  float _angle = 25, _radius = 0;
  Vec3 _size{1, 1, 1};
  int32_t _maxParticles = 200;
  ParticleSpace _space = ParticleSpace::world;

  // The simulation, per instance.
  struct Run {
    std::vector<Particle> particles;
    std::vector<bool> burstDone;
    bool emitting = false;
    float time = 0;
    float emitDebt = 0;
    Rng rng;  // seeded in Awake: every system has its own stream
  };
  PerInstance<Run> _run;
  EnabledSlot _slot;
};

}  // namespace wc
