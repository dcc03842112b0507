/*
 * Runs particle systems in a real engine and checks emission, lifetime, motion, shapes and
 * reporting. Each test describes one system as JSON fields, which Load writes into a scene, loads
 * and returns; the test then advances time through env and reads the particles. Counts come from
 * rate times time, with a small tolerance where the frame on which a particle appears can shift
 * them.
 */
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Particle systems loaded from data, as game templates hold them.
class ParticleSystemTest : public testing::Test {
 protected:
  // Takes the component's fields as JSON text without outer braces; the joining comma is added
  // only when there are any. The result belongs to the engine in env, so another call to Load
  // invalidates it.
  wc::ParticleSystem& Load(const std::string& fields) {
    assets.Write("Scenes/P.json", R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem")" +
                                      (fields.empty() ? "" : ", " + fields) + "}]}]}");
    env = std::make_unique<wildcat::test::EngineFixture>(assets.Path());
    EXPECT_TRUE(env->engine().LoadSceneNow("P"));
    auto* ps = env->engine().FindObjectOfType<wc::ParticleSystem>();
    EXPECT_TRUE(ps);
    return *ps;
  }
  // Declared before env and so destroyed after it: the folder is still there while the engine
  // shuts down.
  wildcat::test::TempDir assets;
  std::unique_ptr<wildcat::test::EngineFixture> env;
};

TEST_F(ParticleSystemTest, ALoopingSystemEmitsAtItsRateAndKeepsPlaying) {
  auto& ps = Load(R"("rate": 30, "lifetime": 1, "duration": 0.5)");
  EXPECT_TRUE(ps.IsPlaying());
  env->Seconds(0.5);
  // 30 per second for 0.5 seconds gives 15.
  EXPECT_NEAR(ps.particleCount(), 15, 1);
  env->Seconds(2);
  // Steady state: a lifetime's worth of particles.
  EXPECT_NEAR(ps.particleCount(), 30, 2);
  EXPECT_TRUE(ps.isEmitting());
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycle) {
  auto& ps = Load(R"("rate": 0, "lifetime": 10, "duration": 1, "bursts": [{"time": 0, "count": 5}, {"time": 0.5, "count": 3}])");
  env->Frames(1);
  EXPECT_EQ(ps.particleCount(), 5);
  // Time is now just past 0.6, so the burst at 0.5 has fired: 5 + 3 = 8. A lifetime of 10 keeps
  // all of them alive.
  env->Seconds(0.6);
  EXPECT_EQ(ps.particleCount(), 8);
  env->Seconds(0.5);
  EXPECT_EQ(ps.particleCount(), 13) << "the next cycle's burst at 0";
}

TEST_F(ParticleSystemTest, AOneShotStopsEmittingAndEndsWhenItsParticlesDie) {
  auto& ps = Load(R"("looping": false, "duration": 0.5, "rate": 20, "lifetime": 0.4)");
  // Emission ends at 0.5, but a particle born just before that lives until about 0.9. At 0.6 some
  // remain; at 1.1 none do, and playing ends with them.
  env->Seconds(0.6);
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.IsPlaying()) << "particles from the end of the cycle still live";
  env->Seconds(0.5);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.IsPlaying());
  ps.Play();
  EXPECT_TRUE(ps.IsPlaying());
  env->Seconds(0.2);
  EXPECT_GT(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishClearRemovesThemEmitWorksWhenStopped) {
  auto& ps = Load(R"("rate": 50, "lifetime": 0.5, "maxParticles": 100)");
  env->Seconds(0.3);
  int before = ps.particleCount();
  ASSERT_GT(before, 0);
  ps.Stop();
  env->Frames(1);
  EXPECT_LE(ps.particleCount(), before);
  EXPECT_TRUE(ps.IsPlaying());
  env->Seconds(0.6);
  EXPECT_FALSE(ps.IsPlaying());
  // Emit adds particles at once, without a frame passing, and does not restart regular emission.
  ps.Emit(7);
  EXPECT_EQ(ps.particleCount(), 7);
  EXPECT_FALSE(ps.isEmitting());
  ps.Clear();
  EXPECT_EQ(ps.particleCount(), 0);
  ps.Emit(500);
  EXPECT_EQ(ps.particleCount(), 100) << "capped at maxParticles";
}

TEST_F(ParticleSystemTest, PlayOnAwakeOffWaitsForPlay) {
  auto& ps = Load(R"("playOnAwake": false, "rate": 10)");
  env->Seconds(0.5);
  EXPECT_FALSE(ps.IsPlaying());
  ps.Play();
  env->Seconds(0.5);
  EXPECT_GT(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, GravityAndSpeedMoveParticles) {
  auto& ps = Load(R"("playOnAwake": false, "gravity": 1, "startSpeed": 0, "lifetime": 5)");
  ps.Emit(1);
  env->Seconds(1.0);
  ASSERT_EQ(ps.particleCount(), 1);
  // Free fall for one second gives -0.5 * 9.81 = -4.9. The tolerance is wide because the position
  // depends on the frame step, while the velocity hardly does.
  EXPECT_NEAR(ps.particles()[0].position.y, -4.9f, 0.3f);
  EXPECT_NEAR(ps.particles()[0].velocity.y, -9.81f, 0.01f);
}

TEST_F(ParticleSystemTest, WorldParticlesStayBehindAMovingSystemLocalOnesFollow) {
  for (const char* space : {"world", "local"}) {
    SCOPED_TRACE(space);
    auto& ps = Load(std::string(R"("playOnAwake": false, "startSpeed": 0, "lifetime": 5, "simulationSpace": ")") + space + "\"");
    ps.Emit(1);
    // Moves the system after the particle was born; a move before Emit would not tell the two
    // spaces apart.
    ps.transform().SetPosition({10, 0, 0});
    env->Frames(1);
    wc::Vec3 p = ps.particles()[0].position;
    // Local particles store positions relative to the system, so they need converting before the
    // comparison.
    wc::Vec3 world = std::string(space) == "local" ? ps.transform().TransformPoint(p) : p;
    EXPECT_NEAR(world.x, std::string(space) == "local" ? 10.0f : 0.0f, 1e-4f);
  }
}

TEST_F(ParticleSystemTest, ShapesEmitWhereTheySay) {
  auto& cone = Load(R"("playOnAwake": false, "shape": "cone", "angle": 10, "radius": 0, "startSpeed": 1)");
  cone.Emit(50);
  // At speed 1 the upward velocity is the cosine of the angle from the axis; half a degree is
  // allowed for rounding.
  for (auto& p : cone.particles()) EXPECT_GT(p.velocity.y, std::cos(10.5f * wc::kDeg2Rad));
  // This Load replaces the engine, so the cone must not be touched from here on.
  auto& box = Load(R"("playOnAwake": false, "shape": "box", "size": [2, 0, 4])");
  box.Emit(50);
  for (auto& p : box.particles()) {
    // The size is the full width, so positions stay within half of it: 1 in x and 2 in z.
    EXPECT_LE(std::abs(p.position.x), 1.0f);
    EXPECT_EQ(p.position.y, 0.0f);
    EXPECT_LE(std::abs(p.position.z), 2.0f);
  }
  auto& sphere = Load(R"("playOnAwake": false, "shape": "sphere", "radius": 2)");
  sphere.Emit(50);
  for (auto& p : sphere.particles()) EXPECT_LE(glm::length(p.position), 2.0001f);
}

TEST_F(ParticleSystemTest, SizeAndColourFollowAge) {
  auto& ps = Load(R"("playOnAwake": false, "startSize": 1, "endSize": 3, "startColor": [1, 0, 0, 1], "endColor": [0, 0, 1, 0], "lifetime": 2)");
  // Age 1 of a lifetime of 2 is halfway: size 1 + 0.5 * (3 - 1) = 2, and the colours mix equally.
  wc::Particle p{{0, 0, 0}, {0, 0, 0}, 1, 2};
  EXPECT_NEAR(ps.SizeAt(p), 2, 1e-6f);
  EXPECT_EQ(ps.ColorAt(p), wc::Color(0.5f, 0, 0.5f, 0.5f));
}

TEST_F(ParticleSystemTest, NonsenseSettingsAreReported) {
  // Must come before Load, since the reports are raised while loading.
  wc::ScopedReportCapture reports;
  auto& ps = Load(R"("duration": 0, "lifetime": -1, "rate": -5, "bursts": [{"time": -1, "count": 2}])");
  EXPECT_EQ(reports.Reports().size(), 4u);
  EXPECT_TRUE(reports.Has("render.bad_particles"));
  env->Seconds(1);
  EXPECT_TRUE(ps.IsPlaying());
}

TEST_F(ParticleSystemTest, ADisabledSystemDoesNotSimulate) {
  auto& ps = Load(R"("rate": 20)");
  env->Seconds(0.5);
  int n = ps.particleCount();
  ps.SetEnabled(false);
  env->Seconds(0.5);
  // The count has to stay the same: particles are kept, not cleared, while the system is disabled.
  EXPECT_EQ(ps.particleCount(), n);
}

}  // namespace
