/*
 * Checks that clips can be looked up by name, either from the built-in set or from WAV files in
 * the assets. The built-in ones are measured sample by sample for length, level and clean ends or
 * loop points. For the others, Wav builds a file in memory, a temporary folder receives it under
 * Resources/, and an EngineFixture on that folder is set up before AudioClip::Find is called. The
 * name leaves out both Resources/ and the extension, so "Sfx/Beep" reads Resources/Sfx/Beep.wav.
 */
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using wc::AudioClip;

// A PCM WAV file of 16-bit samples, interleaved per channel.
std::string Wav(int rate, int channels, const std::vector<int16_t>& samples) {
  // WAV numbers are little-endian whatever the machine, hence the shifts: 8000 (0x1F40) becomes
  // the bytes 40 1F 00 00.
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [](std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
  };
  uint32_t data = uint32_t(samples.size() * 2);
  std::string s = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36. Eight samples give 16 bytes of data, so 52 here and a file of 60.
  u32(s, 36 + data);
  s += "WAVEfmt ";
  u32(s, 16);
  u16(s, 1);
  u16(s, uint16_t(channels));
  u32(s, uint32_t(rate));
  u32(s, uint32_t(rate * channels * 2));
  u16(s, uint16_t(channels * 2));
  u16(s, 16);
  s += "data";
  u32(s, data);
  for (int16_t v : samples) u16(s, uint16_t(v));
  return s;
}

TEST(AudioClip, BuiltInClipsAreShortQuietAndStartAndEndOnSilence) {
  struct Case {
    const char* name;
    float minLength, maxLength;
    bool loopable;
  };
  const Case cases[] = {
      {"click", 0.01f, 0.06f, false}, {"pop", 0.03f, 0.2f, false},  {"drillHum", 0.5f, 2.0f, true},
      {"cash", 0.3f, 1.2f, false},    {"whoosh", 0.2f, 0.8f, false}, {"fill", 0.9f, 1.1f, false},
      {"save", 0.5f, 1.2f, false},    {"crumble", 0.1f, 0.4f, false}, {"buzz", 0.15f, 0.4f, false},
      {"fanfare", 0.8f, 1.6f, false}, {"pumpSuck", 0.5f, 2.0f, true}, {"drained", 0.3f, 0.8f, false},
  };
  // A new built-in clip without a row fails here, so none goes unmeasured.
  EXPECT_EQ(AudioClip::BuiltInNames().size(), std::size(cases)) << "every built-in clip has a row here";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = AudioClip::Find(c.name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_EQ(clip->loopable(), c.loopable);
    EXPECT_GE(clip->length(), c.minLength);
    EXPECT_LE(clip->length(), c.maxLength);
    float peak = 0;
    for (size_t i = 0; i < clip->frames(); ++i) peak = std::max(peak, std::fabs(clip->data()[i]));
    EXPECT_GT(peak, 0.2f);  // audible
    EXPECT_LE(peak, 0.7f);  // headroom for a few at once
    // A loop may start and end away from zero; the next test checks that its ends join.
    if (!c.loopable) {
      EXPECT_EQ(clip->data()[0], 0.0f);
      EXPECT_NEAR(clip->data()[clip->frames() - 1], 0.0f, 1e-3f);
    }
  }
}

TEST(AudioClip, TheLoopsRepeatWithoutASeam) {
  for (const char* name : {"drillHum", "pumpSuck"}) {
    SCOPED_TRACE(name);
    auto hum = AudioClip::Find(name);
    ASSERT_TRUE(hum);
    // The jump from the last sample back to the first is no bigger than the clip's steepest step.
    float maxStep = 0;
    const float* s = hum->data();
    for (size_t i = 1; i < hum->frames(); ++i) maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s[0] - s[hum->frames() - 1]), maxStep * 1.01f);
  }
}

TEST(AudioClip, FindCachesAndGivesNullForAnUnknownName) {
  // Both temporaries live until the comparison ends, so equal addresses mean one shared clip.
  EXPECT_EQ(AudioClip::Find("cash").get(), AudioClip::Find("cash").get());
  EXPECT_FALSE(AudioClip::Find("noSuchClip"));
  EXPECT_FALSE(AudioClip::Find(""));
}

TEST(AudioClip, FindReadsAWavFileFromTheAssetsMixedDownToMono) {
  wildcat::test::TempDir assets;
  // Left and right differ; the mono clip is their average.
  assets.Write("Resources/Sfx/Beep.wav", Wav(8000, 2, {1000, 3000, -2000, -4000, 0, 0, 16000, 16000}));
  wildcat::test::EngineFixture fx(assets.Path(), false);
  auto clip = AudioClip::Find("Sfx/Beep");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sampleRate(), 8000);
  ASSERT_EQ(clip->frames(), 4u);
  // The first frame is (1000 + 3000) / 2 = 2000 and the second (-2000 - 4000) / 2 = -3000, scaled
  // by 32768 to the range of -1 to 1.
  EXPECT_NEAR(clip->data()[0], 2000.0f / 32768, 1e-3f);
  EXPECT_NEAR(clip->data()[1], -3000.0f / 32768, 1e-3f);
  EXPECT_NEAR(clip->data()[3], 16000.0f / 32768, 1e-3f);
  EXPECT_FLOAT_EQ(clip->length(), 4.0f / 8000);
}

TEST(AudioClip, ABrokenWavFileIsReportedAndGivesNull) {
  wildcat::test::TempDir assets;
  // The length is given because the text holds zero bytes, where a plain C string would end. The
  // header promises 16 more bytes, but 8 follow.
  assets.Write("Resources/Sfx/Broken.wav", std::string("RIFF\x10\0\0\0WAVEjunk", 16));
  assets.Write("Resources/Sfx/Empty.wav", Wav(8000, 1, {}));
  wildcat::test::EngineFixture fx(assets.Path(), false);
  for (const char* name : {"Sfx/Broken", "Sfx/Empty"}) {
    SCOPED_TRACE(name);
    wc::ScopedReportCapture cap;
    EXPECT_FALSE(AudioClip::Find(name));
    EXPECT_TRUE(cap.Has("audio.bad_wav"));
  }
}

TEST(AudioClip, NamesThatClimbOutOfTheAssetsAreNotLookedUp) {
  wildcat::test::TempDir root;
  // A valid WAV file, so a null result cannot be blamed on its content.
  root.Write("secret.wav", Wav(8000, 1, {1, 2, 3}));
  root.Write("assets/Resources/Ok.wav", Wav(8000, 1, {1, 2, 3}));
  wildcat::test::EngineFixture fx(root.Path() / "assets", false);
  // Shows that lookup works in this folder, so the nulls below come from the names.
  EXPECT_TRUE(AudioClip::Find("Ok"));
  for (const char* name : {"../../secret", "/tmp/secret", "Sfx/../../../secret", "Ok/", "a//b"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(AudioClip::Find(name));
  }
}

}  // namespace
