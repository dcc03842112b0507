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

TEST(AudioMixer, APublishedVoiceSoundsAtItsGainOnBothChannels) {
  auto clip = Dc(0.5f, kRate);
  Mixer m(kRate);
  VoiceParams v{1, 1, clip.get(), 0.4f, 1, false};
  m.Publish(&v, 1, 1.0f);
  auto o = Render(m, 256);
  EXPECT_FLOAT_EQ(o.s[0], 0.2f);
  EXPECT_FLOAT_EQ(o.s[1], 0.2f);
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
  auto o = Render(m, 256);
  EXPECT_FLOAT_EQ(o.s[2 * 50], 0.5f);
  EXPECT_EQ(o.Peak(101), 0.0f);
  m.Publish(&v, 1, 1.0f);  // the same play again: still over
  EXPECT_EQ(Render(m, 256).Peak(), 0.0f);
  v.serial = 2;  // a new play starts from the top
  m.Publish(&v, 1, 1.0f);
  EXPECT_FLOAT_EQ(Render(m, 256).s[0], 0.5f);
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
  auto o = Render(m, 10);
  const float expected[] = {0, 0.4f, 0.8f, 0.4f, 0, -0.4f, -0.8f, -0.4f, 0, 0.4f};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(o.s[size_t(2 * i)], expected[i], 1e-6f) << "frame " << i;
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
  auto clip = Dc(1.0f, kRate);
  Mixer m(kRate);
  VoiceParams v{1, 1, clip.get(), 0, 1, true};
  m.Publish(&v, 1, 1.0f);
  Render(m, 64);
  v.gain = 1;
  m.Publish(&v, 1, 1.0f);
  auto o = Render(m, 480);
  EXPECT_LT(o.s[0], 0.05f);
  EXPECT_FLOAT_EQ(o.Last(), 1.0f);
}

TEST(AudioMixer, ManyLoudVoicesAreClampedAndMasterGainScalesTheMix) {
  auto clip = Dc(0.9f, kRate);
  Mixer m(kRate);
  std::vector<VoiceParams> voices;
  for (uint64_t id = 1; id <= 10; ++id) voices.push_back({id, 1, clip.get(), 1, 1, true});
  m.Publish(voices.data(), int(voices.size()), 1.0f);
  EXPECT_FLOAT_EQ(Render(m, 64).Peak(), 1.0f);
  m.Publish(voices.data(), 1, 0.5f);  // one voice, half the master
  Render(m, 512);                     // the others fade, the master ramps
  EXPECT_FLOAT_EQ(Render(m, 64).Last(), 0.45f);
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
      for (float x : o.s) ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.0f);
    }
  }
}

}  // namespace
