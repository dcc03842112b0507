/*
 * Simulates particles on the CPU. Update passes the frame's time to Simulate, which cuts it into
 * short steps for Advance; that ages and moves the live particles, then emits new ones from bursts
 * and the steady rate. New particles pass through Emit, which enforces the cap, and EmitOne, which
 * picks a start from the shape. Awake must run before Play or Simulate, because it seeds the
 * random stream and repairs settings that the later arithmetic divides by or counts with.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"

namespace wc {

WC_REGISTER_COMPONENT(ParticleSystem);

namespace {
EnabledList<ParticleSystem>& Systems() {
  static EnabledList<ParticleSystem> list;
  return list;
}
// Each system gets its own stream: effects never draw on the game's random numbers, so adding a
// puff of dust cannot change what the game rolls.
uint64_t NextSeed() {
  static uint64_t n = 0;
  // Incrementing first keeps the first seed from being 0, and the odd multiplier gives distinct
  // seeds until n itself wraps.
  return 0x9E3779B97F4A7C15ull * ++n;
}
}  // namespace

ParticleSystem::~ParticleSystem() { Systems().Remove(this, _slot); }

void ParticleSystem::VisitFields(FieldVisitor& v) {
  Component::VisitFields(v);
  v.Optional("playOnAwake", _playOnAwake);
  v.Optional("looping", _looping);
  v.Optional("duration", _duration);
  v.Optional("rate", _rate);
  v.Optional("bursts", _bursts);
  v.Optional("lifetime", _lifetime);
  v.Optional("startSpeed", _startSpeed);
  v.Optional("startSize", _startSize);
  v.Optional("endSize", _endSize);
  v.Optional("startColor", _startColor);
  v.Optional("endColor", _endColor);
  v.Optional("gravity", _gravity);
  v.Optional("shape", _shape);
  v.Optional("angle", _angle);
  v.Optional("radius", _radius);
  v.Optional("size", _size);
  v.Optional("maxParticles", _maxParticles);
  v.Optional("simulationSpace", _space);
}

void ParticleSystem::Awake() {
  _run->rng.Seed(NextSeed());
  const std::string where = gameObject().Path();
  // Written as a negated comparison so that NaN is caught along with zero and negative values.
  if (!(_duration > 0)) {
    ReportError("render.bad_particles", "{}: ParticleSystem duration {} must be above 0; using 1", where, _duration);
    _duration = 1;
  }
  if (!(_lifetime > 0)) {
    ReportError("render.bad_particles", "{}: ParticleSystem lifetime {} must be above 0; using 1", where, _lifetime);
    _lifetime = 1;
  }
  if (_rate < 0) {
    ReportError("render.bad_particles", "{}: ParticleSystem rate {} must not be negative; using 0", where, _rate);
    _rate = 0;
  }
  if (_maxParticles < 0 || _maxParticles > 100000) {
    ReportError("render.bad_particles", "{}: ParticleSystem maxParticles {} is outside 0..100000; clamped", where, _maxParticles);
    _maxParticles = std::clamp(_maxParticles, 0, 100000);
  }
  for (auto& b : _bursts)
    if (b.count < 0 || b.time < 0) {
      ReportError("render.bad_particles", "{}: ParticleSystem burst at {} s of {} particles: time and count must not be negative",
                  where, b.time, b.count);
      b.count = std::max(b.count, 0);
      b.time = std::max(b.time, 0.0f);
    }
  // Reserves at most 4096 up front; a system with a higher cap grows its vector when it needs to.
  _run->particles.reserve(size_t(std::min(_maxParticles, 4096)));
}

void ParticleSystem::OnEnable() {
  Systems().Add(this, _slot);
  if (_playOnAwake) Play();
}
void ParticleSystem::OnDisable() { Systems().Remove(this, _slot); }
const std::vector<ParticleSystem*>& ParticleSystem::EnabledSystems() { return Systems().Items(); }

void ParticleSystem::Play() {
  // Calling Play during emission does not restart the cycle or fire its bursts again.
  if (_run->emitting) return;
  _run->emitting = true;
  _run->time = 0;
  _run->emitDebt = 0;
  _run->burstDone.assign(_bursts.size(), false);
}

void ParticleSystem::Stop() { _run->emitting = false; }
void ParticleSystem::Clear() { _run->particles.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && int(_run->particles.size()) < _maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  Vec3 pos{0}, dir{0, 1, 0};
  switch (_shape) {
    case ParticleShape::cone: {
      float a = _run->rng.Range(0.0f, 6.2831853f);
      // The square root spreads points evenly over the disc's area: a random value of 0.25 gives
      // half the radius, which encloses a quarter of the disc.
      float r = _radius * std::sqrt(_run->rng.Value());
      pos = {r * std::cos(a), 0, r * std::sin(a)};
      // Uniform over the spherical cap of the cone's half-angle.
      float cosMax = std::cos(std::clamp(_angle, 0.0f, 180.0f) * kDeg2Rad);
      float c = _run->rng.Range(cosMax, 1.0f), s = std::sqrt(std::max(0.0f, 1 - c * c));
      float b = _run->rng.Range(0.0f, 6.2831853f);
      dir = {s * std::cos(b), c, s * std::sin(b)};
      break;
    }
    case ParticleShape::sphere:
      dir = _run->rng.OnUnitSphere();
      // The cube root does the same for volume: 0.125 gives half the radius.
      pos = dir * (_radius * std::cbrt(_run->rng.Value()));
      break;
    case ParticleShape::box:
      pos = {_run->rng.Range(-0.5f, 0.5f) * _size.x, _run->rng.Range(-0.5f, 0.5f) * _size.y, _run->rng.Range(-0.5f, 0.5f) * _size.z};
      break;
  }
  Particle p{pos, dir * _startSpeed, 0, _lifetime};
  if (_space == ParticleSpace::world) {
    const Transform& t = gameObject().transform();
    p.position = t.TransformPoint(pos);
    // Only the rotation is applied, so the object's scale does not change the start speed.
    p.velocity = t.rotation() * p.velocity;
  }
  _run->particles.push_back(p);
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0)) return;
  // Long frames are split so that bursts and cycles land where they should.
  while (dt > 0) {
    // A frame of 0.25 s becomes steps of about 0.1, 0.1 and 0.05 s.
    float step = std::min(dt, 0.1f);
    Advance(step);
    dt -= step;
  }
}

void ParticleSystem::Advance(float dt) {
  Vec3 g{0, -9.81f * _gravity, 0};
  // Local particles are stored in the object's axes, so world-down gravity is turned into them.
  if (_space == ParticleSpace::local) g = glm::inverse(gameObject().transform().rotation()) * g;
  // Survivors are moved down over the expired in the same vector, keeping their order; w never
  // passes i.
  size_t w = 0;
  for (size_t i = 0; i < _run->particles.size(); ++i) {
    Particle p = _run->particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    _run->particles[w++] = p;
  }
  _run->particles.resize(w);

  // After Stop the particles above still age and move, but nothing new is emitted.
  if (!_run->emitting) return;
  // The window is widened slightly against rounding; burstDone stops a burst on a step's edge from
  // firing twice.
  float from = _run->time, to = _run->time + dt;
  for (size_t i = 0; i < _bursts.size(); ++i)
    if (!_run->burstDone[i] && _bursts[i].time < to + 1e-6f && _bursts[i].time >= from - 1e-6f) {
      _run->burstDone[i] = true;
      Emit(_bursts[i].count);
    }
  // Fractions carry over: rate 10 at 0.016 s adds 0.16 a step, so the seventh step reaches 1.12,
  // emits one and keeps 0.12.
  _run->emitDebt += _rate * dt;
  int n = int(_run->emitDebt);
  _run->emitDebt -= float(n);
  Emit(n);
  _run->time = to;
  if (_run->time >= _duration) {
    if (_looping) {
      // Subtracting keeps the overshoot: 1.02 s in a 1 s cycle continues at 0.02.
      _run->time -= _duration;
      _run->burstDone.assign(_bursts.size(), false);
      // Bursts at the very start of the new cycle fire with it.
      for (size_t i = 0; i < _bursts.size(); ++i)
        if (_bursts[i].time <= _run->time) {
          _run->burstDone[i] = true;
          Emit(_bursts[i].count);
        }
    } else {
      _run->emitting = false;
      _run->time = _duration;
    }
  }
}

float ParticleSystem::SizeAt(const Particle& p) const {
  return Lerp(_startSize, _endSize, Clamp01(p.age / p.lifetime));
}
Color ParticleSystem::ColorAt(const Particle& p) const {
  return Color::Lerp(_startColor, _endColor, Clamp01(p.age / p.lifetime));
}

}  // namespace wc
