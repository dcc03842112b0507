#include "game/Sounds/SoundPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/TypeRegistry.h"

#include <cmath>

namespace wildcat {

WC_REGISTER_COMPONENT(SoundPlayer);

void SoundPlayer::VisitFields(wc::FieldVisitor& v) {
  Component::VisitFields(v);
  v.Optional("_audioClip", _audioClip);
  v.Optional("_isRandomVolumeValue", _isRandomVolumeValue);
  v.Optional("_randomAreaForVolumeValue", _randomAreaForVolumeValue);
  v.Optional("_playOnClickOf", _playOnClickOf);
}

void SoundPlayer::Awake() {
  _audioSource = GetComponent<wc::AudioSource>();
  if (!_audioSource) {
    wc::ReportError("sound.no_source", "{}: a SoundPlayer needs an AudioSource on the same object; it stays silent",
                    gameObject().Path());
    return;
  }
  if (!_audioClip.empty()) _audioSource->SetClip(_audioClip);

  auto& range = _randomAreaForVolumeValue;
  if (_isRandomVolumeValue) {
    bool finite = std::isfinite(range.x) && std::isfinite(range.y);
    wc::Vec2 fixed = finite ? wc::Vec2{wc::Clamp01(std::min(range.x, range.y)), wc::Clamp01(std::max(range.x, range.y))}
                            : wc::Vec2{1, 1};
    if (fixed != range) {
      wc::ReportError("sound.bad_volume_range",
                      "{}: _randomAreaForVolumeValue ({}, {}) must be a minimum and a maximum within 0..1; using ({}, {})",
                      gameObject().Path(), range.x, range.y, fixed.x, fixed.y);
      range = fixed;
    }
  }
}

void SoundPlayer::OnEnable() {
  if (_playOnClickOf) _click = _playOnClickOf->onClick.Subscribe([this] { PlaySound(); });
}

void SoundPlayer::OnDisable() { _click.Reset(); }

void SoundPlayer::PlaySound() {
  if (!_audioSource) return;
  if (_isRandomVolumeValue)
    _audioSource->SetVolume(wc::Random::Range(_randomAreaForVolumeValue.x, _randomAreaForVolumeValue.y));
  _audioSource->Play();
}

void SoundPlayer::StopSound() {
  if (_audioSource) _audioSource->Stop();
}

}  // namespace wildcat
