#include "game/Sounds/SoundPlayer.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

using wildcat::SoundPlayer;
using wildcat::test::EngineFixture;
using wildcat::test::TempDir;

// A template with a source and a player on one object; `player` and `source` are extra fields.
std::filesystem::path Assets(const TempDir& dir, const std::string& player, const std::string& source = "") {
  dir.Write("Resources/Button.json", R"({"name": "Button", "components": [
      {"type": "AudioSource")" + source + R"(},
      {"type": "SoundPlayer")" + player + "}]}");
  return dir.Path();
}

SoundPlayer* Spawn(EngineFixture& fx) {
  auto tmpl = fx.engine().resources().LoadTemplate("Button");
  if (!tmpl) return nullptr;
  return wc::Instantiate(*tmpl->Root()).GetComponent<SoundPlayer>();
}

TEST(SoundPlayer, AssignsItsClipToTheSourceWhenCreated) {
  TempDir dir;
  // The source's own clip is overridden whichever component comes first.
  EngineFixture fx(Assets(dir, R"(, "_audioClip": "click")", R"(, "clip": "pop")"), false);
  auto* p = Spawn(fx);
  ASSERT_TRUE(p && p->audioSource());
  EXPECT_EQ(p->audioSource()->clipName(), "click");
  EXPECT_FALSE(p->audioSource()->IsPlaying());  // nothing plays until asked
}

TEST(SoundPlayer, PlaysAtARandomVolumeWithinItsRangeBothEndsIncluded) {
  struct Case {
    float min, max;
  };
  const Case cases[] = {{0.5f, 0.5f}, {0.2f, 0.8f}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    TempDir dir;
    EngineFixture fx(Assets(dir, R"(, "_audioClip": "pop", "_isRandomVolumeValue": true, "_randomAreaForVolumeValue": [)" +
                                     std::to_string(c.min) + "," + std::to_string(c.max) + "]"),
                     false);
    auto& module = fx.engine().AddModule(std::make_unique<wc::AudioModule>(wc::AudioModule::Options{.openDevice = false}));
    auto* p = Spawn(fx);
    ASSERT_TRUE(p && p->audioSource());
    wc::Random::InitState(42);
    for (int i = 0; i < 50; ++i) {
      p->PlaySound();
      float v = p->audioSource()->volume();
      EXPECT_GE(v, c.min);
      EXPECT_LE(v, c.max);
      EXPECT_TRUE(p->audioSource()->IsPlaying());
      ASSERT_EQ(module.Voices().size(), 1u);
      EXPECT_FLOAT_EQ(module.Voices()[0].gain, v);  // played at that volume, not just set
    }
    if (c.min == c.max) {
      EXPECT_FLOAT_EQ(p->audioSource()->volume(), c.min);
    }
  }
}

TEST(SoundPlayer, WithRandomVolumeOffTheSourcePlaysAtItsEditorVolume) {
  TempDir dir;
  EngineFixture fx(Assets(dir, R"(, "_audioClip": "cash", "_isRandomVolumeValue": false, "_randomAreaForVolumeValue": [0.1, 0.2])",
                          R"(, "volume": 0.35)"),
                   false);
  auto& module = fx.engine().AddModule(std::make_unique<wc::AudioModule>(wc::AudioModule::Options{.openDevice = false}));
  auto* p = Spawn(fx);
  ASSERT_TRUE(p);
  p->PlaySound();
  EXPECT_FLOAT_EQ(p->audioSource()->volume(), 0.35f);
  ASSERT_EQ(module.Voices().size(), 1u);
  EXPECT_FLOAT_EQ(module.Voices()[0].gain, 0.35f);
  p->StopSound();
  EXPECT_FALSE(p->audioSource()->IsPlaying());
  EXPECT_EQ(module.PlayingCount(), 0);
}

TEST(SoundPlayer, PlaysOnEachClickOfTheButtonItIsBoundToWhileEnabled) {
  TempDir dir;
  dir.Write("Resources/Button.json", R"({"name": "Buy", "id": "buy", "components": [{"type": "Button"}],
    "children": [{"name": "Sound", "components": [{"type": "AudioSource"},
      {"type": "SoundPlayer", "_audioClip": "click", "_playOnClickOf": "#buy"}]}]})");
  EngineFixture fx(dir.Path(), false);
  auto tmpl = fx.engine().resources().LoadTemplate("Button");
  ASSERT_TRUE(tmpl);
  auto& root = wc::Instantiate(*tmpl->Root());
  auto* button = root.GetComponent<wc::Button>();
  auto* player = root.GetComponentInChildren<SoundPlayer>();
  ASSERT_TRUE(button && player && player->audioSource());
  EXPECT_FALSE(player->audioSource()->IsPlaying());
  button->onClick.Invoke();
  EXPECT_TRUE(player->audioSource()->IsPlaying());

  fx.Seconds(0.2);  // the click is over
  player->SetEnabled(false);
  button->onClick.Invoke();
  EXPECT_FALSE(player->audioSource()->IsPlaying());
  player->SetEnabled(true);
  button->onClick.Invoke();
  EXPECT_TRUE(player->audioSource()->IsPlaying());

  // A copy listens to its own copy of the button, not to the original.
  fx.Seconds(0.2);
  auto& copy = wc::Instantiate(root);
  auto* copyPlayer = copy.GetComponentInChildren<SoundPlayer>();
  ASSERT_TRUE(copyPlayer);
  copy.GetComponent<wc::Button>()->onClick.Invoke();
  EXPECT_TRUE(copyPlayer->audioSource()->IsPlaying());
  EXPECT_FALSE(player->audioSource()->IsPlaying());
}

TEST(SoundPlayer, BadSetUpIsReportedAndPlayingStaysSafe) {
  struct Case {
    const char* name;
    std::string json;
    const char* report;
  };
  const Case cases[] = {
      {"no source", R"({"name": "Button", "components": [{"type": "SoundPlayer", "_audioClip": "pop"}]})", "sound.no_source"},
      {"range upside down",
       R"({"name": "Button", "components": [{"type": "AudioSource"},
          {"type": "SoundPlayer", "_audioClip": "pop", "_isRandomVolumeValue": true, "_randomAreaForVolumeValue": [0.9, 0.1]}]})",
       "sound.bad_volume_range"},
      {"range past 1",
       R"({"name": "Button", "components": [{"type": "AudioSource"},
          {"type": "SoundPlayer", "_audioClip": "pop", "_isRandomVolumeValue": true, "_randomAreaForVolumeValue": [0.5, 3]}]})",
       "sound.bad_volume_range"},
      {"unknown clip",
       R"({"name": "Button", "components": [{"type": "AudioSource"}, {"type": "SoundPlayer", "_audioClip": "kaboom"}]})",
       "audio.unknown_clip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("Resources/Button.json", c.json);
    EngineFixture fx(dir.Path(), false);
    wc::ScopedReportCapture cap;
    auto* p = Spawn(fx);
    ASSERT_TRUE(p);
    EXPECT_TRUE(cap.Has(c.report));
    p->PlaySound();
    p->StopSound();
    if (auto* s = p->audioSource()) {
      s->Play();
      EXPECT_LE(s->volume(), 1.0f);
    }
  }
}

}  // namespace
