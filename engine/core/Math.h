// Math: vectors, quaternions and the rotation helpers the game uses.
//
// Conventions (one place, relied on everywhere): +x is right, +y is up, +z is forward. Angles are
// degrees. Euler angles compose as yaw(y) * pitch(x) * roll(z), so a positive x angle pitches the
// forward axis down and a positive y angle turns it to the right. The renderer maps this frame to
// the screen; nothing else cares about handedness.
//
// Index: types - LookRotation - Euler - interpolation - misc.
#pragma once

#define GLM_FORCE_SILENT_WARNINGS
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace wc {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using IVec2 = glm::ivec2;
using IVec3 = glm::ivec3;

// An RGBA colour in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  friend bool operator==(const Color&, const Color&) = default;
  static Color Lerp(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline const Quat kIdentity{1, 0, 0, 0};
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The rotation that turns +z onto `forward` and keeps +y as close to `up` as it can. A zero
// forward gives the identity, as a degenerate look direction has no meaningful answer.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

// Euler angles in degrees (x pitch, y yaw, z roll) to a rotation, and back. EulerAngles returns
// each angle normalised to [0, 360).
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float degrees, Vec3 axis);

// Spherical interpolation along the shortest arc; t is clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
// Normalised linear interpolation along the shortest arc; t is clamped to [0, 1].
Quat NLerp(const Quat& a, const Quat& b, float t);
// Angle between two rotations in degrees.
float Angle(const Quat& a, const Quat& b);

inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 NormalizedOrZero(Vec3 v, float minLength = 1e-5f) {
  float len = glm::length(v);
  return len > minLength ? v / len : Vec3{0};
}
inline float Length(Vec3 v) { return glm::length(v); }
inline float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
// Wraps an angle in degrees into [0, 360).
float NormalizeAngle360(float degrees);
// Wraps an angle in degrees into (-180, 180].
float DeltaAngle(float from, float to);

}  // namespace wc
