/*
 * Checks the random generator's range limits and repeatability, and that the rotation helpers
 * agree on axes, signs and angle ranges. The rotation tests compare directions or whole rotations
 * within a small tolerance, because floating-point results do not match exactly.
 */
#include "engine/core/Math.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, IntegerRangesExcludeTheUpperBoundFloatRangesIncludeBoth) {
  wc::Rng rng(42);
  bool sawMin = false;
  for (int i = 0; i < 20000; ++i) {
    int v = rng.Range(2, 5);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 5);
    sawMin |= v == 2;
    float f = rng.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMin);
  EXPECT_EQ(rng.Range(3, 3), 3) << "an empty range gives its lower bound";
  EXPECT_EQ(rng.Range(0.5f, 0.5f), 0.5f);
}

TEST(Random, TheSameSeedGivesTheSameNumbers) {
  wc::Rng a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    // The |= evaluates its right side each time, so c advances in step with a and b. One differing
    // pair in 100 is enough, as two seeds may agree on a single draw.
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);
}

TEST(Math, LookRotationTurnsForwardOntoTheDirection) {
  // The last direction runs along the up axis, where up alone cannot settle the roll, so only
  // forward is checked.
  for (wc::Vec3 d : {wc::Vec3{1, 0, 0}, wc::Vec3{0, 0, -1}, wc::Vec3{1, 2, 3}, wc::Vec3{0, 1, 0}}) {
    wc::Vec3 f = wc::LookRotation(d) * wc::kForward;
    EXPECT_NEAR(glm::dot(f, glm::normalize(d)), 1.0f, 1e-5f);
  }
  EXPECT_NEAR((wc::LookRotation({1, 0, 0}) * wc::kUp).y, 1.0f, 1e-5f) << "up stays up";
}

TEST(Math, EulerAnglesReadBackTheAnglesTheyWereMadeFrom) {
  struct Case {
    wc::Vec3 in;
  } cases[] = {{{0, 0, 0}}, {{10, 20, 30}}, {{350, 90, 0}}, {{45, 180, 270}}, {{80, 300, 15}}};
  for (auto& c : cases) {
    wc::Vec3 out = wc::EulerAngles(wc::Euler(c.in));
    // Different angle triples can describe the same rotation, so the two rotations are compared
    // rather than the numbers.
    wc::Quat a = wc::Euler(c.in), b = wc::Euler(out);
    EXPECT_LT(wc::Angle(a, b), 0.01f) << c.in.x << "," << c.in.y << "," << c.in.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(out[i], 0.0f);
      EXPECT_LT(out[i], 360.0f);
    }
  }
  // A positive yaw turns forward to the right; a positive pitch tips it down.
  EXPECT_NEAR((wc::Euler(0, 90, 0) * wc::kForward).x, 1.0f, 1e-5f);
  EXPECT_NEAR((wc::Euler(90, 0, 0) * wc::kForward).y, -1.0f, 1e-5f);
}

}  // namespace
