// Audio clips: mono 32-bit float samples at the clip's own rate, immutable once built and shared
// by every source that plays them.
//
// AudioClip::Find(name) resolves a clip name the way data files use it ("clip": "cash"):
//   1. the clips synthesized in code (BuiltInClips.cpp; BuiltInNames() lists them) - "click",
//      "pop", "drillHum" (loopable), "cash", "whoosh", "fill" (a zone filling), "save",
//      "crumble" (ground breaking loose), "buzz" (a refusal), "fanfare" (a hire, a new location);
//   2. a WAV file in the assets, assets/Resources/NAME.wav (any PCM or float layout SDL reads,
//      mixed down to mono).
// Results are cached for the run, so a name costs one lookup and the clip stays alive while any
// mixer may still read it. An unknown name gives null (the caller reports it with its own
// context); a WAV that exists but cannot be read reports "audio.bad_wav". Main thread only.
//
// Index: AudioClip - built-in clips.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wc {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, std::vector<float> samples, bool loopable = false);

  const std::string& name() const { return _name; }
  int sampleRate() const { return _rate; }
  size_t frames() const { return _samples.size(); }
  const float* data() const { return _samples.data(); }
  // Seconds at pitch 1.
  float length() const { return _rate > 0 ? float(double(_samples.size()) / _rate) : 0.0f; }
  // Made to repeat without a seam (its last sample leads smoothly into its first).
  bool loopable() const { return _loopable; }

  static std::shared_ptr<const AudioClip> Find(std::string_view name);
  // Reads a WAV file; null with an "audio.bad_wav" report when it cannot.
  static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& file, std::string name);
  static const std::vector<std::string>& BuiltInNames();

 private:
  std::string _name;
  int _rate;
  std::vector<float> _samples;
  bool _loopable;
};

namespace audio {
inline constexpr int kClipRate = 48000;
// Builds a built-in clip afresh (no cache); null for a name that is not built in.
std::shared_ptr<const AudioClip> SynthesizeBuiltIn(std::string_view name);
}  // namespace audio

}  // namespace wc
