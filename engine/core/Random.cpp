/*
 * Turns a 64-bit seed into two words of state and draws integers, floats, directions and rotations
 * from it. Every draw goes through NextU32, which advances the state, so results depend on the
 * seed and on the number and order of earlier calls.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace wc {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Rng::Seed(uint64_t seed) {
  uint64_t x = seed;
  _s[0] = SplitMix(x);
  _s[1] = SplitMix(x);
  // From an all-zero state NextU32 would return 0 for ever, as its shifts, rotations and xors keep
  // zero at zero.
  if (_s[0] == 0 && _s[1] == 0) _s[1] = 1;
}

uint32_t Rng::NextU32() {
  // xoroshiro128+; the high bits are the strong ones.
  uint64_t s0 = _s[0], s1 = _s[1];
  uint64_t result = s0 + s1;
  s1 ^= s0;
  _s[0] = Rotl(s0, 24) ^ s1 ^ (s1 << 16);
  _s[1] = Rotl(s1, 37);
  return uint32_t(result >> 32);
}

float Rng::NextFloat01() { return float(NextU32() >> 8) * (1.0f / 16777216.0f); }

int Rng::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
  // Scales 32 random bits to the span without a division: for Range(2, 5) the span is 3, and a
  // draw of 0x80000000 gives 1, hence 3.
  return int(int64_t(minInclusive) + int64_t((uint64_t(NextU32()) * span) >> 32));
}

// Dividing by 2^24 - 1 lets the largest draw reach 1, which NextFloat01 cannot.
float Rng::Value() { return float(NextU32() >> 8) * (1.0f / 16777215.0f); }

float Rng::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vec3 Rng::OnUnitSphere() {
  float z = Range(-1.0f, 1.0f);
  float a = NextFloat01() * 6.283185307f;
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

// Volume grows with the cube of the radius, so the cube root keeps points from crowding the
// centre.
Vec3 Rng::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

Quat Rng::Rotation() {
  float u1 = NextFloat01(), u2 = NextFloat01() * 6.283185307f, u3 = NextFloat01() * 6.283185307f;
  float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return glm::normalize(Quat(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)));
}

namespace Random {
Rng& Global() {
  static Rng rng(1);
  return rng;
}
}  // namespace Random

}  // namespace wc
