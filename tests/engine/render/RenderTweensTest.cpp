/*
 * Runs timed changes of a camera's field of view and a renderer's material values through a real
 * engine fixture. One test samples the values part way and again after the end; the other cuts the
 * tweens short, by component and by destroying their object, and checks that nothing moves or
 * completes afterwards.
 */
#include "engine/render/RenderTweens.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderTweens, FieldOfViewAndMaterialValuesReachTheirTargets) {
  wildcat::test::EngineFixture env;
  auto& cam = env.engine().CreateObject("Cam").AddComponent<wc::Camera>();
  auto& r = env.engine().CreateObject("Tank").AddComponent<wc::MeshRenderer>();
  r.material().SetShader(wc::ShaderKind::liquid);
  wc::Tweens::FieldOfView(cam, 40, 0.5f);
  wc::Tweens::MaterialFloat(r, "_HeightNormalValue", 0.2f, 0.5f).SetEase(wc::Ease::Linear);
  wc::Tweens::MaterialColor(r, {1, 0, 0, 1}, 0.5f);
  wc::Tweens::MaterialColor(r, "_Rim", {0, 1, 0, 1}, 0.5f);
  EXPECT_TRUE(wc::Tweens::IsTweening(cam));
  EXPECT_TRUE(wc::Tweens::IsTweening(r));
  // 0.3 s into tweens of 0.5 s: if the fill starts at 1, the linear one stands near 1 - 0.8 * 0.6
  // = 0.52, strictly between both bounds.
  env.Seconds(0.3);
  EXPECT_LT(cam.fieldOfView(), 60);
  EXPECT_GT(cam.fieldOfView(), 40);
  EXPECT_GT(r.material().fillLevel(), 0.2f);
  EXPECT_LT(r.material().fillLevel(), 1.0f);
  env.Seconds(0.4);
  EXPECT_FLOAT_EQ(cam.fieldOfView(), 40);
  EXPECT_FLOAT_EQ(r.material().fillLevel(), 0.2f);
  EXPECT_EQ(r.material().color(), wc::Color(1, 0, 0, 1));
  EXPECT_EQ(r.material().GetColor("_Rim"), wc::Color(0, 1, 0, 1));
  EXPECT_FALSE(wc::Tweens::IsTweening(r));
}

TEST(RenderTweens, KillByComponentAndDestructionEndThemQuietly) {
  wildcat::test::EngineFixture env;
  auto& cam = env.engine().CreateObject("Cam").AddComponent<wc::Camera>();
  auto& r = env.engine().CreateObject("Part").AddComponent<wc::MeshRenderer>();
  bool completed = false;
  wc::Tweens::MaterialFloat(r, "_Glow", 1, 1).OnComplete([&] { completed = true; });
  wc::Tweens::FieldOfView(cam, 30, 1);
  env.Seconds(0.2);
  EXPECT_EQ(wc::Tweens::Kill(cam), 1);
  float fov = cam.fieldOfView();
  wc::Destroy(r.gameObject());
  // Runs past the one-second duration, so a tween that had survived would have moved the camera or
  // set the flag by now.
  env.Seconds(1.5);
  EXPECT_EQ(cam.fieldOfView(), fov);
  EXPECT_FALSE(completed);
  EXPECT_EQ(env.engine().tweens().ActiveCount(), 0u);
}

}  // namespace
