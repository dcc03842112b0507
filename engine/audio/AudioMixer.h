// The mixer: sums the playing voices into interleaved stereo float frames. It knows nothing of SDL;
// the audio module runs it inside the device callback, and tests and benchmarks run it directly.
//
// Threads: the main thread describes what should be playing with Publish (a complete list of
// voices, never a stream of commands); the audio thread picks up the newest list at the start of
// each Render. The hand-over is a lock-free triple buffer, so neither side ever waits for the
// other and a late audio thread simply sees the latest state. Render allocates nothing and takes
// no lock.
//
// Voices are matched by id. A voice whose serial changed starts again from the beginning (the
// old sound fades out); a voice missing from the list fades out over a few milliseconds instead
// of stopping with a click; volume changes are ramped the same way.
//
// Index: VoiceParams - Mixer.
#pragma once

#include "engine/audio/AudioClip.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace wc::audio {

inline constexpr int kMaxVoices = 48;

struct VoiceParams {
  uint64_t id = 0;
  uint32_t serial = 0;  // a new value restarts the voice from its first sample
  // Not owned: the publisher keeps every clip it hands over alive for as long as the mixer runs.
  const AudioClip* clip = nullptr;
  float gain = 1;  // volume, with mute folded in
  float pitch = 1;
  bool loop = false;
};

class Mixer {
 public:
  explicit Mixer(int outputRate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int OutputRate() const { return _rate; }

  // --- main thread ---
  // Replaces the list of wanted voices (at most kMaxVoices; the rest are ignored).
  void Publish(const VoiceParams* voices, int count, float masterGain);

  // --- audio thread ---
  // Writes `frames` interleaved stereo frames (overwriting `out`), clamped to [-1, 1].
  void Render(float* out, int frames);

  // --- any thread ---
  // Voices that are playing as of the last Render (not counting ones fading out or ended).
  int SoundingVoices() const { return _sounding.load(std::memory_order_relaxed); }
  int64_t FramesRendered() const { return _framesRendered.load(std::memory_order_relaxed); }

 private:
  struct Snapshot {
    std::array<VoiceParams, kMaxVoices> voices{};
    int count = 0;
    float master = 1;
  };
  struct Playing {
    VoiceParams params;
    double position = 0;  // in clip frames
    float gain = 0;       // current, ramped towards the target
    float target = 0;
    bool fading = false;  // dropped or restarted: ramps to silence, then goes
    bool done = false;    // a one-shot that reached its end; kept so it is not started again
  };
  static constexpr uint32_t kFresh = 4;

  void TakeSnapshot();
  void Sync(const Snapshot& s);
  bool MixVoice(Playing& v, float* out, int frames);

  const int _rate;
  // Triple buffer: the writer fills _buffers[_back], then swaps it with the middle slot and marks
  // it fresh; the reader swaps the middle slot with _buffers[_front] when it is fresh.
  std::array<Snapshot, 3> _buffers{};
  std::atomic<uint32_t> _middle{1};
  uint32_t _back = 0;   // main thread
  uint32_t _front = 2;  // audio thread
  // Audio thread only.
  std::array<Playing, kMaxVoices * 2> _playing{};
  int _playingCount = 0;
  float _master = 1;
  float _masterTarget = 1;
  std::atomic<int> _sounding{0};
  std::atomic<int64_t> _framesRendered{0};
};

}  // namespace wc::audio
