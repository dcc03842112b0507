/*
 * Keeps each source's playback state on the unscaled engine clock and mirrors it to the audio
 * module when there is one. The play position is never stored per frame: it is worked out from a
 * base position, the time that base was taken and the pitch. Setters that alter a playing sound
 * therefore rebase first, then change their field, then push the whole voice out again. Whether a
 * source is playing is decided here alone, so the answer is the same without a module.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"

#include <fmt/format.h>

#include <atomic>
#include <cmath>

namespace wc {

WC_REGISTER_COMPONENT(AudioSource);

namespace {
constexpr float kMinPitch = 0.05f, kMaxPitch = 3.0f;
}  // namespace

// Counts from 1, so 0 is not handed out; the atomic keeps ids distinct across threads.
uint64_t detail::NextVoiceId() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

void AudioSource::VisitFields(FieldVisitor& v) {
  Component::VisitFields(v);
  v.Optional("clip", _clipName);
  v.Optional("volume", _volume);
  v.Optional("pitch", _pitch);
  v.Optional("loop", _loop);
  v.Optional("playOnAwake", _playOnAwake);
  v.Optional("mute", _mute);
}

void AudioSource::Awake() {
  // The finite test is needed because NaN passes both range comparisons and would survive a clamp.
  if (!std::isfinite(_volume) || _volume < 0 || _volume > 1) {
    float fixed = std::isfinite(_volume) ? Clamp01(_volume) : 1.0f;
    ReportError("audio.bad_volume", "{}: AudioSource volume {} is outside 0..1; using {}", gameObject().Path(), _volume, fixed);
    _volume = fixed;
  }
  if (!std::isfinite(_pitch) || _pitch < kMinPitch || _pitch > kMaxPitch) {
    float fixed = std::isfinite(_pitch) ? std::clamp(_pitch, kMinPitch, kMaxPitch) : 1.0f;
    ReportError("audio.bad_pitch", "{}: AudioSource pitch {} is outside {}..{}; using {}", gameObject().Path(), _pitch,
                kMinPitch, kMaxPitch, fixed);
    _pitch = fixed;
  }
  ResolveClip();
}

void AudioSource::OnEnable() {
  if (_playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::ResolveClip() const {
  if (_resolved) return;
  // Set before the lookup, so an unknown name is reported once and not on every later call.
  _resolved = true;
  _clip = _clipName.empty() ? nullptr : AudioClip::Find(_clipName);
  if (!_clip && !_clipName.empty())
    ReportError("audio.unknown_clip",
                "{}: no clip named \"{}\" (built in: {}; or a file assets/Resources/NAME.wav); the source stays silent",
                gameObject().Path(), _clipName, fmt::join(AudioClip::BuiltInNames(), ", "));
}

const std::shared_ptr<const AudioClip>& AudioSource::clip() const {
  ResolveClip();
  return _clip;
}

bool AudioSource::SetClip(std::string_view name) {
  Stop();
  _clipName = std::string(name);
  _resolved = false;
  ResolveClip();
  // An empty name clears the clip on purpose and counts as success.
  return _clip || name.empty();
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> c) {
  Stop();
  _clip = std::move(c);
  _clipName = _clip ? _clip->name() : std::string();
  // Keeps ResolveClip from looking the name up and replacing the clip given here.
  _resolved = true;
}

// In clip seconds, not wrapped: base 1, 1.5 s elapsed at pitch 2 gives 4, even in a 3 s clip.
double AudioSource::Position(double now) const { return _position + (now - _since) * double(_pitch); }

bool AudioSource::IsPlaying() const {
  if (!_playing || !_clip) return false;
  return _loop || Position(Time::UnscaledTime()) < double(_clip->length());
}

float AudioSource::time() const {
  if (!IsPlaying()) return 0;
  double p = Position(Time::UnscaledTime());
  return float(_loop && _clip->length() > 0 ? std::fmod(p, double(_clip->length())) : p);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    ReportWarning("audio.inactive_source", "{}: a disabled AudioSource cannot play", gameObject().Path());
    return;
  }
  ResolveClip();
  if (!_clip) {
    ReportWarning("audio.no_clip", "{}: the AudioSource has no clip to play", gameObject().Path());
    return;
  }
  _playing = true;
  _position = 0;
  _since = Time::UnscaledTime();
  // The new serial makes the mixer restart the voice even if it is still sounding.
  ++_serial;
  Sync();
}

void AudioSource::Stop() {
  // Tests the flag, not IsPlaying, so a one-shot that ran out still has its voice removed.
  if (!_playing) return;
  _playing = false;
  _position = 0;
  if (auto* m = AudioModule::Current()) m->RemoveVoice(_voice->value);
}

// Rebases the play position on now, so that a change of pitch or loop applies from this moment.
// A one-shot that has already ended becomes stopped.
void AudioSource::Fold() {
  if (!_playing) return;
  if (!IsPlaying()) {
    Stop();
    return;
  }
  double now = Time::UnscaledTime();
  double p = Position(now);
  double length = _clip->length();
  if (_loop && length > 0) p = std::fmod(p, length);
  _position = p;
  _since = now;
}

void AudioSource::SetVolume(float v) {
  if (!std::isfinite(v)) {
    ReportError("audio.bad_volume", "{}: volume must be a number from 0 to 1; it stays {}", gameObject().Path(), _volume);
    return;
  }
  _volume = Clamp01(v);
  // Stops an ended one-shot, which Sync would otherwise add to the voice table again as a new
  // play.
  Fold();
  Sync();
}

void AudioSource::SetPitch(float p) {
  if (!std::isfinite(p)) {
    ReportError("audio.bad_pitch", "{}: pitch must be a number; it stays {}", gameObject().Path(), _pitch);
    return;
  }
  // Must precede the new pitch: 2 s played at pitch 1 would jump to position 4 at pitch 2.
  Fold();
  _pitch = std::clamp(p, kMinPitch, kMaxPitch);
  Sync();
}

void AudioSource::SetLoop(bool on) {
  // Wraps while _loop still holds the old value: 7.5 s into a looping 2 s clip becomes 1.5,
  // leaving 0.5 s to play once looping is off.
  Fold();
  _loop = on;
  Sync();
}

void AudioSource::SetMute(bool on) {
  Fold();
  _mute = on;
  Sync();
}

void AudioSource::Sync() {
  if (!_playing || !_clip) return;
  auto* m = AudioModule::Current();
  if (!m) return;
  // With 3 s of clip, base 1 and pitch 2, the end is 1 s after _since.
  double end = _since + (double(_clip->length()) - _position) / double(_pitch);
  m->SetVoice({_voice->value, _serial, _clip, _mute ? 0.0f : _volume, _pitch, _loop, end});
}

}  // namespace wc
