#include "engine/audio/AudioMixer.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using wc::AudioClip;
using wc::audio::Mixer;
using wc::audio::VoiceParams;

constexpr int kRate = 48000;

// A constant signal, so a voice's level reads straight off the output.
std::shared_ptr<AudioClip> Dc(float value, int frames) {
  return std::make_shared<AudioClip>("dc", kRate, std::vector<float>(size_t(frames), value));
}

struct Out {
  std::vector<float> s;
  float Peak(int from = 0) const {
    float p = 0;
    for (size_t i = size_t(from) * 2; i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
  }
  float Last() const { return s[s.size() - 2]; }
};

Out Render(Mixer& m, int frames) {
  Out o{std::vector<float>(size_t(frames) * 2, 123.0f)};
  m.Render(o.s.data(), frames);
  return o;
}

TEST(AudioMixer, APublishedVoiceSoundsAtItsGainOnBothChannelsAfterTheLimitersLookAhead) {
  auto clip = Dc(0.5f, kRate);
  Mixer m(kRate);
  const size_t lag = size_t(m.LatencyFrames());
  EXPECT_GT(lag, 0u);
  EXPECT_LE(lag, size_t(kRate / 500)) << "no more than 2 ms late";
  VoiceParams v{1, 1, clip.get(), 0.4f, 1, false};
  m.Publish(&v, 1, 1.0f);
  auto o = Render(m, 256);
  EXPECT_EQ(o.s[2 * lag - 2], 0.0f);
  EXPECT_FLOAT_EQ(o.s[2 * lag], 0.2f);
  EXPECT_FLOAT_EQ(o.s[2 * lag + 1], 0.2f);
  EXPECT_FLOAT_EQ(o.Last(), 0.2f);
  EXPECT_EQ(m.SoundingVoices(), 1);
}

TEST(AudioMixer, NothingPublishedIsSilence) {
  Mixer m(kRate);
  EXPECT_EQ(Render(m, 128).Peak(), 0.0f);  // the buffer is overwritten, not added to
}

TEST(AudioMixer, ADroppedVoiceFadesOutWithinAFewMilliseconds) {
  auto clip = Dc(0.5f, kRate);
  Mixer m(kRate);
  VoiceParams v{1, 1, clip.get(), 1, 1, true};
  m.Publish(&v, 1, 1.0f);
  Render(m, 256);
  m.Publish(nullptr, 0, 1.0f);
  auto o = Render(m, 480);  // 10 ms
  EXPECT_GT(o.s[0], 0.4f);  // no click: it starts from where it was
  EXPECT_EQ(o.Peak(300), 0.0f);
  EXPECT_EQ(m.SoundingVoices(), 0);
}

TEST(AudioMixer, AOneShotEndsByItselfAndIsNotStartedAgain) {
  auto clip = Dc(0.5f, 100);
  Mixer m(kRate);
  VoiceParams v{1, 1, clip.get(), 1, 1, false};
  m.Publish(&v, 1, 1.0f);
  const int lag = m.LatencyFrames();
  auto o = Render(m, 256);
  EXPECT_FLOAT_EQ(o.s[size_t(2 * (50 + lag))], 0.5f);
  EXPECT_EQ(o.Peak(101 + lag), 0.0f);
  m.Publish(&v, 1, 1.0f);  // the same play again: still over
  EXPECT_EQ(Render(m, 256).Peak(), 0.0f);
  v.serial = 2;  // a new play starts from the top
  m.Publish(&v, 1, 1.0f);
  EXPECT_FLOAT_EQ(Render(m, 256).s[size_t(2 * lag)], 0.5f);
}

TEST(AudioMixer, PitchAndTheClipRateSetHowFastAClipIsRead) {
  struct Case {
    int clipRate;
    float pitch;
    int expectedFrames;
  };
  const Case cases[] = {{kRate, 1, 1000}, {kRate, 2, 500}, {kRate, 0.5f, 2000}, {kRate / 2, 1, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clipRate << " Hz at pitch " << c.pitch);
    auto clip = std::make_shared<AudioClip>("dc", c.clipRate, std::vector<float>(1000, 0.5f));
    Mixer m(kRate);
    VoiceParams v{1, 1, clip.get(), 1, c.pitch, false};
    m.Publish(&v, 1, 1.0f);
    auto o = Render(m, 4000);
    int sounding = 0;
    for (int i = 0; i < 4000; ++i) sounding += o.s[size_t(2 * i)] > 0.25f;
    EXPECT_NEAR(sounding, c.expectedFrames, 2);
  }
}

TEST(AudioMixer, ReadsBetweenSamplesByLinearInterpolationAcrossTheLoopPoint) {
  auto clip = std::make_shared<AudioClip>("tri", kRate, std::vector<float>{0, 0.8f, 0, -0.8f});
  Mixer m(kRate);
  VoiceParams v{1, 1, clip.get(), 1, 0.5f, true};
  m.Publish(&v, 1, 1.0f);
  const int lag = m.LatencyFrames();
  auto o = Render(m, 10 + lag);
  const float expected[] = {0, 0.4f, 0.8f, 0.4f, 0, -0.4f, -0.8f, -0.4f, 0, 0.4f};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(o.s[size_t(2 * (i + lag))], expected[i], 1e-6f) << "frame " << i;
}

TEST(AudioMixer, ALoopWrapsAroundWithoutStopping) {
  auto clip = Dc(0.5f, 100);
  Mixer m(kRate);
  VoiceParams v{1, 1, clip.get(), 1, 1, true};
  m.Publish(&v, 1, 1.0f);
  auto o = Render(m, 1000);
  EXPECT_FLOAT_EQ(o.Last(), 0.5f);
  EXPECT_EQ(m.SoundingVoices(), 1);
}

TEST(AudioMixer, VolumeChangesAreRampedNotStepped) {
  auto clip = Dc(0.8f, kRate);
  Mixer m(kRate);
  VoiceParams v{1, 1, clip.get(), 0, 1, true};
  m.Publish(&v, 1, 1.0f);
  Render(m, 64);
  v.gain = 1;
  m.Publish(&v, 1, 1.0f);
  auto o = Render(m, 480);
  EXPECT_LT(o.s[0], 0.05f);
  EXPECT_FLOAT_EQ(o.Last(), 0.8f);
}

TEST(AudioMixer, MasterGainScalesTheMix) {
  auto clip = Dc(0.9f, kRate);
  Mixer m(kRate);
  VoiceParams v{1, 1, clip.get(), 1, 1, true};
  m.Publish(&v, 1, 0.5f);
  Render(m, 512);  // the master ramps
  EXPECT_FLOAT_EQ(Render(m, 64).Last(), 0.45f);
}

// A sine clip at the loudest level the built-in clips reach.
std::shared_ptr<AudioClip> Tone(float hz, float level, int frames) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (size_t i = 0; i < s.size(); ++i) s[i] = level * std::sin(6.2831853f * hz * float(i) / float(kRate));
  return std::make_shared<AudioClip>("tone", kRate, std::move(s));
}

// Every voice at full volume at once: the sum would reach many times full scale, and cutting it
// there would flatten the wave into a crackle. The limiter keeps every sample under the ceiling
// and turns the whole mix down instead, so the waves keep their shape: between two samples at
// the ceiling the output still moves (a clipped wave sits flat at the top).
TEST(AudioMixer, ManyLoudVoicesAtOnceStayUnderTheCeilingWithoutFlatTops) {
  Mixer m(kRate);
  std::vector<std::shared_ptr<AudioClip>> clips;
  std::vector<VoiceParams> voices;
  for (uint64_t id = 1; id <= uint64_t(wc::audio::kMaxVoices); ++id) {
    clips.push_back(Tone(110.0f * float(1 + id % 5), 0.7f, kRate));
    voices.push_back({id, 1, clips.back().get(), 1, 1, true});
  }
  m.Publish(voices.data(), int(voices.size()), 1.0f);
  auto o = Render(m, kRate / 2);
  EXPECT_LE(o.Peak(), wc::audio::kCeiling);
  EXPECT_GT(o.Peak(), 0.5f * wc::audio::kCeiling) << "turned down, not silenced";
  int flat = 0, run = 0;
  for (size_t i = 2; i < o.s.size(); i += 2) {
    bool atTop = std::fabs(o.s[i]) >= wc::audio::kCeiling - 1e-6f;
    run = atTop ? run + 1 : 0;
    flat = std::max(flat, run);
  }
  EXPECT_LE(flat, 2) << "samples in a row held at the ceiling";
}

// Below the ceiling the limiter does nothing: a quiet effect is not turned down, and after a
// loud moment the level comes back within a fraction of a second.
TEST(AudioMixer, AQuietMixPassesUnchangedAndTheLevelRecoversAfterALoudMoment) {
  auto quiet = Tone(440, 0.3f, kRate * 2);
  auto loud = Dc(0.8f, kRate / 10);
  Mixer m(kRate);
  VoiceParams q{1, 1, quiet.get(), 1, 1, true};
  m.Publish(&q, 1, 1.0f);
  auto o = Render(m, kRate / 10);
  EXPECT_NEAR(o.Peak(m.LatencyFrames()), 0.3f, 1e-3f);

  VoiceParams both[] = {q, {2, 1, loud.get(), 1, 1, false}, {3, 1, loud.get(), 1, 1, false}};
  m.Publish(both, 3, 1.0f);
  EXPECT_LE(Render(m, kRate / 20).Peak(), wc::audio::kCeiling);
  Render(m, kRate / 2);  // the loud ones have ended; half a second to recover
  EXPECT_NEAR(Render(m, kRate / 10).Peak(), 0.3f, 0.01f);
}

// Paused, the mix fades out at once and the voices hold their place: the sound that comes back
// is the one that was cut, not what would have played meanwhile.
TEST(AudioMixer, PausedTheMixFadesOutAndEveryVoiceResumesWhereItWas) {
  std::vector<float> ramp(static_cast<size_t>(kRate));
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.8f * float(i) / float(ramp.size());
  auto clip = std::make_shared<AudioClip>("ramp", kRate, std::move(ramp));
  Mixer m(kRate);
  VoiceParams v{1, 1, clip.get(), 1, 1, false};
  m.Publish(&v, 1, 1.0f);
  Render(m, 4800);  // a tenth of the clip
  m.Publish(&v, 1, 1.0f, true);
  auto fading = Render(m, 480);
  EXPECT_GT(fading.s[0], 0.07f) << "no click: it fades from where it was";
  EXPECT_EQ(fading.Last(), 0.0f);
  EXPECT_EQ(Render(m, kRate).Peak(), 0.0f) << "a second paused";
  EXPECT_EQ(m.SoundingVoices(), 0);
  // A click of the pause menu plays meanwhile; the paused voice stays silent.
  auto click = Dc(0.3f, 2400);
  VoiceParams both[] = {v, {2, 1, click.get(), 1, 1, false}};
  m.Publish(both, 2, 1.0f, true);
  EXPECT_NEAR(Render(m, 2400).Last(), 0.3f, 1e-6f);
  EXPECT_EQ(Render(m, 2400).Peak(m.LatencyFrames() + 1), 0.0f);
  m.Publish(&v, 1, 1.0f, false);
  auto back = Render(m, 960);
  // The clip picks up a little past a tenth (0.08), nowhere near the 1.1 s it would have reached.
  EXPECT_NEAR(back.Last(), 0.8f * (4800 + 480 + 960 - m.LatencyFrames()) / float(kRate), 0.01f);
  EXPECT_EQ(m.SoundingVoices(), 1);
}

TEST(AudioMixer, MoreVoicesThanItHoldsAreIgnoredNotOverrun) {
  auto clip = Dc(0.01f, kRate);
  Mixer m(kRate);
  std::vector<VoiceParams> voices;
  for (uint64_t id = 1; id <= 100; ++id) voices.push_back({id, 1, clip.get(), 1, 1, true});
  m.Publish(voices.data(), int(voices.size()), 1.0f);
  auto o = Render(m, 64);
  EXPECT_EQ(m.SoundingVoices(), wc::audio::kMaxVoices);
  EXPECT_NEAR(o.Last(), 0.01f * wc::audio::kMaxVoices, 1e-4f);
  // Restarting all of them at once leaves fading voices to make room for: still bounded.
  for (auto& v : voices) v.serial = 2;
  m.Publish(voices.data(), int(voices.size()), 1.0f);
  Render(m, 64);
  EXPECT_EQ(m.SoundingVoices(), wc::audio::kMaxVoices);
}

// Odd clip lengths, pitches and buffer sizes probe the rounding at the ends of the mixer's runs;
// the sanitizer build catches any read past a clip.
TEST(AudioMixer, OddLengthsPitchesAndBufferSizesStayInsideTheClip) {
  wc::Rng rng(5);
  for (int round = 0; round < 200; ++round) {
    int frames = rng.Range(1, 300);
    std::vector<float> samples(static_cast<size_t>(frames));
    for (auto& x : samples) x = rng.Range(-1.0f, 1.0f);
    auto clip = std::make_shared<AudioClip>("odd", rng.Range(8000, 96000), std::move(samples));
    Mixer m(kRate);
    VoiceParams v{1, 1, clip.get(), rng.Range(0.0f, 1.0f), rng.Range(0.05f, 3.0f), rng.Range(0, 2) == 1};
    m.Publish(&v, 1, 1.0f);
    for (int b = 0; b < 4; ++b) {
      if (b == 2) {
        v.gain = rng.Range(0.0f, 1.0f);
        m.Publish(&v, 1, 1.0f);
      }
      auto o = Render(m, rng.Range(1, 700));
      for (float x : o.s) ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= wc::audio::kCeiling);
    }
  }
}

}  // namespace
