/*
 * Drives sound sources and the audio module through a fixture that steps the engine frame by
 * frame, and checks two separate views of the same playback. What a source reports, such as
 * whether it plays and how far it is, follows the engine's frames and holds even with no module
 * added. What would be heard is read from the module's voice table or from samples rendered on
 * request into a buffer. Rendering on request works only while no device is open, so most tests
 * that look at the mixer add a module without one.
 */
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/data/StateDump.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using wc::AudioModule;
using wc::AudioSource;
using wildcat::test::EngineFixture;

// The engine takes ownership of the module, so the reference is good only while the fixture lives.
// With no device open, the caller may pull samples with RenderOffline.
AudioModule& AddSilentModule(EngineFixture& fx) {
  return fx.engine().AddModule(std::make_unique<AudioModule>(AudioModule::Options{.openDevice = false}));
}

// The clip is checked with EXPECT because a fatal ASSERT needs a function returning void, and this
// one returns a reference. A wrong clip name therefore fails the test but lets it run on.
AudioSource& MakeSource(EngineFixture& fx, const char* clip) {
  auto& s = fx.engine().CreateObject("Speaker").AddComponent<AudioSource>();
  EXPECT_TRUE(s.SetClip(clip));
  return s;
}

TEST(AudioSource, PlaysUntilTheClipsLengthOverItsPitchHasPassedOnTheGameClock) {
  struct Case {
    const char* clip;
    float pitch;
    bool withModule;
  };
  const Case cases[] = {{"cash", 1, true}, {"cash", 1, false}, {"whoosh", 2, true}, {"pop", 0.5f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clip << " at pitch " << c.pitch << (c.withModule ? " with" : " without") << " a module");
    EngineFixture fx;
    AudioModule* module = c.withModule ? &AddSilentModule(fx) : nullptr;
    auto& s = MakeSource(fx, c.clip);
    s.SetPitch(c.pitch);
    // Moves the clock off zero before Play, so the end has to be reckoned from the moment of the
    // call and not from the engine's start.
    fx.Frames(3);
    s.Play();
    // Pitch is a playback speed: a 0.7 s clip lasts 0.7 s at pitch 1, 0.35 s at pitch 2 and 1.4 s
    // at pitch 0.5.
    double lasts = s.clip()->length() / c.pitch;
    EXPECT_TRUE(s.IsPlaying());
    if (module) {
      EXPECT_EQ(module->PlayingCount(), 1);
    }
    // The two checks fall 0.05 s before and 0.05 s after the expected end. Each margin is wider
    // than a frame of 1/30 s, so stepping in whole frames cannot carry a check over to the wrong
    // side.
    fx.Seconds(lasts - 0.05);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_GT(s.time(), 0.0f);
    fx.Seconds(0.1);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    if (module) {
      EXPECT_EQ(module->PlayingCount(), 0);
      // PlayingCount drops as soon as the sound is over, but its entry in Voices may linger a
      // little, so the table gets another 0.2 s before it must be empty.
      fx.Seconds(0.2);
      EXPECT_TRUE(module->Voices().empty());  // and it has left the mixer's table
    }
  }
}

TEST(AudioSource, ALoopPlaysUntilStoppedAndTimeWraps) {
  EngineFixture fx;
  auto& module = AddSilentModule(fx);
  auto& s = MakeSource(fx, "drillHum");
  s.SetLoop(true);
  s.Play();
  // Two and a half lengths take the sound past its end twice, so a time that did not wrap would be
  // larger than the clip's length.
  fx.Seconds(s.clip()->length() * 2.5);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_LT(s.time(), s.clip()->length());
  EXPECT_EQ(module.PlayingCount(), 1);
  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(module.PlayingCount(), 0);
}

TEST(AudioSource, ASoundKeepsPlayingWhileTheTimeScaleIsZero) {
  EngineFixture fx;
  auto& s = MakeSource(fx, "click");
  s.Play();
  wc::Time::SetTimeScale(0);
  fx.Frames(5);  // 1/6 s of real time, far past the click
  EXPECT_FALSE(s.IsPlaying());
  // The time scale is set through a static call and not through this fixture's engine, so the test
  // puts it back to 1 before it ends.
  wc::Time::SetTimeScale(1);
}

TEST(AudioSource, PlayRestartsAndPitchChangesApplyFromNow) {
  EngineFixture fx;
  auto& module = AddSilentModule(fx);
  auto& s = MakeSource(fx, "cash");  // 0.7 s
  s.Play();
  fx.Seconds(0.4);
  s.Play();
  // Play on a sounding source starts it over from the beginning. PlayCount counts starts, so it
  // reads 2 although there is one source.
  EXPECT_LT(s.time(), 0.01f);
  EXPECT_EQ(module.PlayCount(), 2);
  fx.Seconds(0.2);  // 0.2 s in, 0.5 s left at pitch 1
  s.SetPitch(2);    // now 0.25 s left
  fx.Seconds(0.2);
  // 0.05 s should be left here. Had the new pitch been applied to the whole clip, it would have
  // lasted 0.7 / 2 = 0.35 s and been over already, 0.4 s after the restart.
  EXPECT_TRUE(s.IsPlaying());
  fx.Seconds(0.1);
  EXPECT_FALSE(s.IsPlaying());
}

TEST(AudioSource, DisablingStopsItAndPlayOnAwakePlaysEachTimeItIsEnabled) {
  EngineFixture fx;
  auto& obj = fx.engine().CreateObject("Speaker");
  // The object is inactive while the source is set up, so that clip, loop and playOnAwake are all
  // in place when it is first enabled. The SetActive(true) below is what starts the sound.
  obj.SetActive(false);
  auto& s = obj.AddComponent<AudioSource>();
  s.SetClip("drillHum");
  s.SetLoop(true);
  s.SetPlayOnAwake(true);
  EXPECT_FALSE(s.IsPlaying());
  obj.SetActive(true);
  EXPECT_TRUE(s.IsPlaying());
  s.SetEnabled(false);
  EXPECT_FALSE(s.IsPlaying());
  {
    // Play on a disabled source is refused with a report and is not remembered. The sound heard
    // after the next SetEnabled(true) comes from playOnAwake.
    wc::ScopedReportCapture cap;
    s.Play();
    EXPECT_TRUE(cap.Has("audio.inactive_source"));
    EXPECT_FALSE(s.IsPlaying());
  }
  s.SetEnabled(true);
  EXPECT_TRUE(s.IsPlaying());
}

TEST(AudioSource, MuteKeepsItPlayingAtNoGain) {
  EngineFixture fx;
  auto& module = AddSilentModule(fx);
  auto& s = MakeSource(fx, "drillHum");
  s.SetLoop(true);
  s.SetVolume(0.6f);
  s.Play();
  // Fatal on purpose, since the lines below index the first voice.
  ASSERT_EQ(module.Voices().size(), 1u);
  EXPECT_FLOAT_EQ(module.Voices()[0].gain, 0.6f);
  // Mute acts on the voice's gain alone: the voice stays in the table and the source keeps its own
  // volume of 0.6, so unmuting has a value to return to.
  s.SetMute(true);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_FLOAT_EQ(module.Voices()[0].gain, 0.0f);
  EXPECT_FLOAT_EQ(s.volume(), 0.6f);
  s.SetVolume(7);
  EXPECT_FLOAT_EQ(s.volume(), 1.0f);  // clamped
}

TEST(AudioSource, ReadsItsFieldsFromADataFile) {
  // Declared before the fixture so that it is destroyed after it, and the files outlast the engine
  // that reads them.
  wildcat::test::TempDir assets;
  assets.Write("Resources/Speaker.json", R"({"name": "Speaker", "components": [
    {"type": "AudioSource", "clip": "drillHum", "volume": 0.25, "pitch": 1.5, "loop": true,
     "playOnAwake": true, "mute": false}]})");
  EngineFixture fx(assets.Path(), false);
  auto& module = AddSilentModule(fx);
  auto tmpl = fx.engine().resources().LoadTemplate("Speaker");
  ASSERT_TRUE(tmpl);
  // No call to Play and no frame follows: instantiating an active object with playOnAwake set is
  // enough to start the sound and give it a voice.
  auto* s = wc::Instantiate(*tmpl->Root()).GetComponent<AudioSource>();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->clipName(), "drillHum");
  EXPECT_FLOAT_EQ(s->volume(), 0.25f);
  EXPECT_FLOAT_EQ(s->pitch(), 1.5f);
  EXPECT_TRUE(s->loop());
  ASSERT_EQ(module.Voices().size(), 1u);
  EXPECT_FLOAT_EQ(module.Voices()[0].pitch, 1.5f);
}

TEST(AudioSource, BadDataIsReportedAndMadeSafe) {
  struct Case {
    const char* fields;
    const char* report;
    float volume, pitch;
  };
  // Out-of-range numbers are moved to the nearest limit, 0 to 1 for volume and 0.05 to 3 for
  // pitch, so 99 becomes 3. The lower pitch limit keeps length / pitch finite. An unknown clip,
  // even one written like a path, leaves the other fields at their defaults of 1.
  const Case cases[] = {
      {R"("clip": "pop", "volume": 2)", "audio.bad_volume", 1, 1},
      {R"("clip": "pop", "volume": -1)", "audio.bad_volume", 0, 1},
      {R"("clip": "pop", "pitch": 0)", "audio.bad_pitch", 1, 0.05f},
      {R"("clip": "pop", "pitch": 99)", "audio.bad_pitch", 1, 3},
      {R"("clip": "no such clip")", "audio.unknown_clip", 1, 1},
      {R"("clip": "../../etc/passwd")", "audio.unknown_clip", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    wildcat::test::TempDir assets;
    assets.Write("Resources/Speaker.json",
                 std::string(R"({"name": "Speaker", "components": [{"type": "AudioSource", )") + c.fields + "}]}");
    EngineFixture fx(assets.Path(), false);
    // Opened before the template is loaded, so a report counts whether it is made while reading or
    // while instantiating. Each case has its own capture, so one case's report cannot satisfy
    // another.
    wc::ScopedReportCapture cap;
    auto tmpl = fx.engine().resources().LoadTemplate("Speaker");
    ASSERT_TRUE(tmpl);
    auto* s = wc::Instantiate(*tmpl->Root()).GetComponent<AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(cap.Has(c.report));
    EXPECT_FLOAT_EQ(s->volume(), c.volume);
    EXPECT_FLOAT_EQ(s->pitch(), c.pitch);
  }
}

TEST(AudioSource, PlayingWithoutAClipWarnsAndStaysSilent) {
  EngineFixture fx;
  auto& s = fx.engine().CreateObject("Speaker").AddComponent<AudioSource>();
  wc::ScopedReportCapture cap;
  s.Play();
  EXPECT_TRUE(cap.Has("audio.no_clip"));
  EXPECT_FALSE(s.IsPlaying());
}

TEST(AudioSource, ACopyStartsSilentWithAVoiceOfItsOwn) {
  EngineFixture fx;
  auto& module = AddSilentModule(fx);
  auto& s = MakeSource(fx, "drillHum");
  s.SetLoop(true);
  s.Play();
  // The original is sounding when it is copied. The copy takes over the settings, such as the
  // clip, but not the playback, so it needs a Play of its own.
  auto* copy = wc::Instantiate(s.gameObject()).GetComponent<AudioSource>();
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->IsPlaying());
  EXPECT_EQ(copy->clipName(), "drillHum");
  copy->Play();
  EXPECT_EQ(module.PlayingCount(), 2);
  wc::Destroy(copy->gameObject());
  fx.Frames(1);
  EXPECT_EQ(module.PlayingCount(), 1);  // a destroyed source goes quiet
}

TEST(AudioModule, MixesWhatPlaysAndListsItInTheStateDump) {
  EngineFixture fx;
  auto& module = AddSilentModule(fx);
  EXPECT_FALSE(module.HasDevice());
  auto& s = MakeSource(fx, "drillHum");
  s.SetLoop(true);
  s.Play();
  fx.Frames(1);

  // The mixer writes two floats for each frame, so 1024 frames need 2048 floats.
  std::vector<float> out(2 * 1024);
  ASSERT_TRUE(module.RenderOffline(out.data(), 1024));
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.1f);

  std::string dump;
  for (auto& [key, value] : wc::StateDump::Collect())
    if (key == "audio") dump = value;
  // If no section is called "audio", dump stays empty and the parse throws, which fails the test.
  auto j = nlohmann::json::parse(dump);
  EXPECT_EQ(j["device"], false);
  EXPECT_EQ(j["plays"], 1);
  ASSERT_EQ(j["playing"].size(), 1u);
  EXPECT_EQ(j["playing"][0]["clip"], "drillHum");
  ASSERT_EQ(j["recent"].size(), 1u);
  EXPECT_TRUE(j["recent"][0].contains("frame"));

  s.Stop();
  // Stop does not cut the voice off at once: the first render after it still carries the fading
  // tail. Only the second must be exactly zero.
  module.RenderOffline(out.data(), 1024);  // the fade-out
  module.RenderOffline(out.data(), 1024);
  peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_EQ(peak, 0.0f);
}

TEST(AudioModule, WithTheDummyDriverTheDeviceRunsAndTheGameStateIsUnchanged) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // The value is copied because setenv may invalidate the pointer getenv returned. After that, old
  // is only tested for null, to tell an unset variable from an empty one.
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    // The inner scope closes the engine and its device before the environment variable is put
    // back.
    EngineFixture fx;
    auto& module = fx.engine().AddModule(std::make_unique<AudioModule>());
    ASSERT_TRUE(module.HasDevice()) << module.DeviceDescription();
    float buf[4];
    EXPECT_FALSE(module.RenderOffline(buf, 2));  // the device's thread owns the mixer
    auto& s = MakeSource(fx, "cash");
    s.Play();
    // Hand-overs while the device's thread mixes (run under the sanitizers for races and leaks).
    for (int i = 0; i < 30; ++i) {
      s.SetVolume(float(i % 10) / 10);
      fx.Frames(1);
    }
    EXPECT_FALSE(s.IsPlaying());  // 1 s of game time: over, whatever the device did
    // The device's thread runs on real time, while the 30 game frames may finish much sooner. The
    // loop waits up to 5 s for the first mixed frame, so a slow machine does not fail the test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (module.mixer().FramesRendered() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(module.mixer().FramesRendered(), 0);
  }
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

// Every effect of the game at once, each at full volume and several times over, as a busy mine
// visit might pile them up: the device gets a mix under the ceiling, never a clipped one.
TEST(AudioModule, EveryEffectAtOnceAtFullVolumeStaysUnderTheCeiling) {
  EngineFixture fx;
  auto& module = AddSilentModule(fx);
  std::vector<AudioSource*> sources;
  for (int copy = 0; copy < 4; ++copy)
    for (auto& name : wc::AudioClip::BuiltInNames()) {
      // Leaves the inner loop only; later rounds of the outer loop stop here at once. Staying
      // within kMaxVoices lets the test expect a voice for every source.
      if (sources.size() == size_t(wc::audio::kMaxVoices)) break;
      auto& s = MakeSource(fx, name.c_str());
      // Looping keeps even the shortest effects sounding through the whole rendered stretch, so
      // they really do pile up.
      s.SetLoop(true);
      s.Play();
      sources.push_back(&s);
    }
  fx.Frames(1);
  EXPECT_EQ(module.PlayingCount(), int(sources.size()));
  std::vector<float> out(2 * 48000);
  ASSERT_TRUE(module.RenderOffline(out.data(), 48000));
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, wc::audio::kCeiling);
  // The lower bound keeps a silent mix from passing as one that stays under the ceiling.
  EXPECT_GT(peak, 0.3f);
}

// A paused engine is silent, and its sounds stand still on the game's clock: once resumed, a
// one-shot plays out its remaining length and a looping sound picks up where it was.
TEST(AudioModule, APausedEngineIsSilentAndItsSoundsResumeWhereTheyWere) {
  EngineFixture fx;
  auto& module = AddSilentModule(fx);
  auto& s = MakeSource(fx, "drillHum");
  s.SetLoop(true);
  s.Play();
  fx.Seconds(0.2);
  const float at = s.time();
  std::vector<float> out(2 * 4800);
  fx.engine().SetPaused(true);
  fx.Frames(1);
  // As with Stop, the first render after pausing holds the fade, so silence is measured on the
  // render that follows.
  module.RenderOffline(out.data(), 4800);  // the fade-out
  fx.Frames(60);
  module.RenderOffline(out.data(), 4800);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_EQ(peak, 0.0f);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(s.time(), at);
  auto dump = [] {
    for (auto& [key, value] : wc::StateDump::Collect())
      if (key == "audio") return nlohmann::json::parse(value);
    // A missing section gives a null value, whose "paused" entry equals neither true nor false, so
    // the checks fail instead of passing by accident.
    return nlohmann::json();
  };
  EXPECT_EQ(dump()["paused"], true);

  fx.engine().SetPaused(false);
  fx.Frames(3);
  // The 60 paused frames would have added 2 s. Only the 3 frames after resuming count, 3/30 = 0.1
  // s.
  EXPECT_NEAR(s.time(), at + 0.1f, 1e-4f);
  module.RenderOffline(out.data(), 4800);
  peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.05f);
  EXPECT_EQ(dump()["paused"], false);
}

}  // namespace
