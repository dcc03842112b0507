// The audio module: the engine's link to the sound device. It keeps the table of voices that the
// game clock says are playing (one per playing AudioSource), hands that table to the mixer, and
// lets SDL's audio thread run the mixer in its callback.
//
// Rules:
//   - The game clock is the authority. A source is playing until its clip's length (over its
//     pitch) has passed in engine time; the device follows that state, it never reports back. So
//     a run without a device - headless, CI with SDL_AUDIODRIVER=dummy, a machine with no sound
//     at all - behaves exactly like one with a device, only silently.
//   - The main thread never blocks on audio: changes are published to the mixer through a
//     lock-free triple buffer (AudioMixer.h), at the moment they are made.
//   - Clips handed to the mixer stay alive until the module goes (after the device is closed).
//   - The app opens a device only for a windowed run; a headless run has no device and can mix
//     on demand with RenderOffline (tests, tools).
// --dump-state lists the module under "audio": device, play count, what plays now and the last
// plays with frame and time.
//
// Index: Options - AudioModule (device, frame, observation, the AudioSource channel).
#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/scene/Engine.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace wc {

class AudioModule final : public EngineModule {
 public:
  struct Options {
    bool openDevice = true;  // false: silent; RenderOffline mixes on the caller's thread
    int sampleRate = 48000;  // the mix rate; SDL converts when the device runs at another
    int bufferFrames = 512;  // about 11 ms at 48 kHz
  };
  AudioModule() : AudioModule(Options{}) {}
  explicit AudioModule(Options options);
  ~AudioModule() override;
  AudioModule(const AudioModule&) = delete;
  AudioModule& operator=(const AudioModule&) = delete;

  // The running engine's audio module, or null when it has none (sources then keep their state
  // on the game clock alone).
  static AudioModule* Current();

  // --- device ---------------------------------------------------------------------------------
  bool HasDevice() const { return _device != 0; }
  // The SDL driver and device format, or why there is no device.
  const std::string& DeviceDescription() const { return _description; }
  int SampleRate() const { return _mixer->OutputRate(); }
  float masterVolume() const { return _master; }
  void SetMasterVolume(float v);

  // --- frame ----------------------------------------------------------------------------------
  void EndFrame() override;
  // A paused engine is silent: the mix fades out and every sound resumes where it was (the voice
  // table's clock, unscaled time, stands still meanwhile).
  void OnPauseChanged(bool paused) override;
  bool paused() const { return _paused; }

  // --- observation ----------------------------------------------------------------------------
  struct PlayRecord {
    std::string clip;
    int64_t frame;
    double time;
  };
  struct VoiceState;
  // Voices the game clock says are playing now.
  int PlayingCount() const;
  // The voice table as handed to the mixer (a one-shot stays a moment past its end).
  const std::vector<VoiceState>& Voices() const { return _voices; }
  int64_t PlayCount() const { return _playCount; }
  // The most recent plays, oldest first (at most 64).
  const std::deque<PlayRecord>& RecentPlays() const { return _recent; }
  // Mixes `frames` interleaved stereo frames into `out` on this thread. Only without a device
  // (with one, the device's thread owns the mixer): false and nothing written otherwise.
  bool RenderOffline(float* out, int frames);
  const audio::Mixer& mixer() const { return *_mixer; }

  // --- the AudioSource channel ----------------------------------------------------------------
  struct VoiceState {
    uint64_t id = 0;
    uint32_t serial = 0;  // a new value is a new play
    std::shared_ptr<const AudioClip> clip;
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    double endTime = 0;  // unscaled engine time at which a one-shot ends
  };
  void SetVoice(VoiceState v);
  void RemoveVoice(uint64_t id);

 private:
  void Publish();
  std::string DumpState() const;

  Options _options;
  uint32_t _device = 0;
  bool _sdlAudio = false;
  std::string _description;
  std::unique_ptr<audio::Mixer> _mixer;
  std::vector<VoiceState> _voices;
  std::vector<std::shared_ptr<const AudioClip>> _handedOver;
  std::deque<PlayRecord> _recent;
  int64_t _playCount = 0;
  float _master = 1;
  bool _paused = false;
  bool _warnedFull = false;
};

}  // namespace wc
