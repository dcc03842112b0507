// Seeded random numbers with the usual game semantics: an integer range excludes its upper bound,
// a float range includes both ends. One generator per process (seeded by --seed) keeps headless runs
// deterministic; components may also own a generator of their own.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>

namespace wc {

class Rng {
 public:
  explicit Rng(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // [0, 1)
  float NextFloat01();
  // Uniform in [min, max); returns min when max <= min.
  int Range(int minInclusive, int maxExclusive);
  // Uniform in [min, max], both ends included.
  float Range(float minInclusive, float maxInclusive);
  // [0, 1], inclusive, as game code expects of "value".
  float Value();
  Vec3 OnUnitSphere();
  Vec3 InsideUnitSphere();
  Quat Rotation();

 private:
  uint64_t _s[2];
};

// The process-wide generator used by game code.
namespace Random {
Rng& Global();
inline void InitState(uint64_t seed) { Global().Seed(seed); }
inline int Range(int a, int b) { return Global().Range(a, b); }
inline float Range(float a, float b) { return Global().Range(a, b); }
inline float Value() { return Global().Value(); }
inline Vec3 OnUnitSphere() { return Global().OnUnitSphere(); }
inline Vec3 InsideUnitSphere() { return Global().InsideUnitSphere(); }
}  // namespace Random

}  // namespace wc
