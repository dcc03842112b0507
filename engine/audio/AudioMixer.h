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
// of stopping with a click; volume changes are ramped the same way. Paused, every voice that was
// playing fades out the same way and holds its place until the pause ends; a sound started while
// paused (a click of the pause menu) plays.
//
// The sum goes through a limiter (Limiter) rather than being cut at full scale: however many
// effects play at once, the output never passes kCeiling and a loud moment is turned down
// smoothly instead of being flattened into a crackle. It costs kLookaheadSeconds of latency.
//
// Index: VoiceParams - Limiter - Mixer.
#pragma once

#include "engine/audio/AudioClip.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace wc::audio {

inline constexpr int kMaxVoices = 48;
// The loudest sample the mixer puts out: a little below full scale, so that the device's own rate
// conversion, which can overshoot between samples, has room too.
inline constexpr float kCeiling = 0.9f;
inline constexpr float kLookaheadSeconds = 0.001f;
inline constexpr float kReleaseSeconds = 0.1f;

struct VoiceParams {
  uint64_t id = 0;
  uint32_t serial = 0;  // a new value restarts the voice from its first sample
  // Not owned: the publisher keeps every clip it hands over alive for as long as the mixer runs.
  const AudioClip* clip = nullptr;
  float gain = 1;  // volume, with mute folded in
  float pitch = 1;
  bool loop = false;
};

// A look-ahead peak limiter on interleaved stereo. The signal is delayed by the look-ahead; over
// that time the gain comes down smoothly (a moving average of the held minimum of the gains the
// coming samples need), so it has reached what the loudest sample needs by the time that sample
// goes out, and no sample passes the ceiling. Afterwards the gain recovers with kReleaseSeconds'
// time constant. Below the ceiling the signal passes unchanged, only delayed. No allocation.
class Limiter {
 public:
  explicit Limiter(int rate);
  void Process(float* interleaved, int frames);
  int LatencyFrames() const { return _n; }
  // The gain applied to the sample that went out last (1 when nothing was loud).
  float Gain() const { return _gain; }

 private:
  static constexpr int kMaxLookahead = 1024;
  float Push(float want);

  int _n;           // look-ahead window, in frames
  float _release;   // share of the way back to full gain each frame
  int64_t _t = 0;   // frames seen
  // The delayed signal.
  std::array<float, 2 * kMaxLookahead> _delay{};
  // The minimum of the wanted gains over the last _n + 1 frames: a queue of (frame, gain) with rising
  // gains, in a ring.
  std::array<float, kMaxLookahead + 1> _minGain{};
  std::array<int64_t, kMaxLookahead + 1> _minAt{};
  int _minHead = 0, _minCount = 0;
  // The moving average over _n frames of the held, released minimum.
  std::array<float, kMaxLookahead> _held{};
  double _heldSum = 0;
  float _hold = 1;
  float _gain = 1;
};

class Mixer {
 public:
  explicit Mixer(int outputRate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int OutputRate() const { return _rate; }

  // --- main thread ---
  // Replaces the list of wanted voices (at most kMaxVoices; the rest are ignored). When `paused`
  // begins, the voices playing then fade out and stay where they were until it ends.
  void Publish(const VoiceParams* voices, int count, float masterGain, bool paused = false);

  // --- audio thread ---
  // Writes `frames` interleaved stereo frames (overwriting `out`), limited to +-kCeiling.
  void Render(float* out, int frames);
  // How many frames later than its voices the mix comes out (the limiter's look-ahead).
  int LatencyFrames() const { return _limiter.LatencyFrames(); }

  // --- any thread ---
  // Voices that are playing as of the last Render (not counting ones fading out or ended).
  int SoundingVoices() const { return _sounding.load(std::memory_order_relaxed); }
  int64_t FramesRendered() const { return _framesRendered.load(std::memory_order_relaxed); }

 private:
  struct Snapshot {
    std::array<VoiceParams, kMaxVoices> voices{};
    int count = 0;
    float master = 1;
    bool paused = false;
  };
  struct Playing {
    VoiceParams params;
    double position = 0;  // in clip frames
    float gain = 0;       // current, ramped towards the target
    float target = 0;
    bool fading = false;  // dropped or restarted: ramps to silence, then goes
    bool done = false;    // a one-shot that reached its end; kept so it is not started again
    bool held = false;    // playing when the pause began: fades out and waits for the pause to end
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
  bool _paused = false;
  Limiter _limiter;
  std::atomic<int> _sounding{0};
  std::atomic<int64_t> _framesRendered{0};
};

}  // namespace wc::audio
