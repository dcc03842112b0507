// AudioSource: a component that plays one clip at a time.
//
// Data fields (all optional): "clip" (a clip name, see AudioClip::Find), "volume" 0..1 (default
// 1), "pitch" (playback rate, default 1, from 0.05 to 3), "loop", "playOnAwake" (default false:
// a source is silent until asked), "mute" (plays on, unheard).
//
// Playback follows the game clock (unscaled engine time, so a time scale of 0 does not freeze a
// sound): IsPlaying is true from Play until the clip's length over the pitch has passed, or
// until Stop, for ever when looping. The state is the same with or without an audio module or a
// device. Disabling the component (or its object) stops it; playOnAwake plays each time the
// source becomes enabled. Play restarts a playing source from the beginning.
//
// The clip name is resolved once, on first need, so whatever assigns a clip in its own Awake
// (SoundPlayer) wins over the data file's "clip" whichever order the components come in.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace wc {

namespace detail {
uint64_t NextVoiceId();
// The mixer's name for one source's voice, drawn when the source is made.
struct VoiceId {
  uint64_t value = NextVoiceId();
};
}  // namespace detail

class AudioSource : public Component {
 public:

  void VisitFields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Play();
  void Stop();
  bool IsPlaying() const;
  // Seconds into the clip (wrapping when looping); 0 when stopped.
  float time() const;

  const std::shared_ptr<const AudioClip>& clip() const;
  // The name as data files give it (empty for none).
  const std::string& clipName() const { return _clipName; }
  // Looks the clip up by name; an unknown name reports "audio.unknown_clip" and leaves no clip.
  // Changing the clip stops the source.
  bool SetClip(std::string_view name);
  void SetClip(std::shared_ptr<const AudioClip> clip);

  float volume() const { return _volume; }
  void SetVolume(float v);  // clamped to 0..1
  float pitch() const { return _pitch; }
  void SetPitch(float p);  // clamped to 0.05..3
  bool loop() const { return _loop; }
  void SetLoop(bool on);
  bool mute() const { return _mute; }
  void SetMute(bool on);
  bool playOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool on) { _playOnAwake = on; }

 private:
  void ResolveClip() const;
  double Position(double now) const;
  void Fold();
  void Sync();

  // Settings (editor fields).
  std::string _clipName;
  float _volume = 1;
  float _pitch = 1;
  bool _loop = false;
  bool _playOnAwake = false;
  bool _mute = false;

  // The clip the name resolves to (a copy may keep its original's).
  mutable std::shared_ptr<const AudioClip> _clip;
  mutable bool _resolved = false;
  // Playback, on the unscaled engine clock: a copy starts silent, with a voice of its own.
  PerInstance<bool> _playing;
  PerInstance<double> _position;  // clip seconds at _since
  PerInstance<double> _since;
  PerInstance<uint32_t> _serial;
  PerInstance<detail::VoiceId> _voice;
};

}  // namespace wc
