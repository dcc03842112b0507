/*
 * Awake finds the AudioSource and settles the clip and volume range; OnEnable then subscribes to
 * whichever event sources are bound. Nearly all of them end in PlaySound, while a stopped fill
 * calls StopSound. The subscriptions share one set, _events, which OnDisable clears, so a disabled
 * player hears nothing and enabling it again does not double them.
 */
#include "game/Sounds/SoundPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiModule.h"
#include "game/EnterLogic/EnterObserver.h"

#include <cmath>

namespace wildcat {

WC_REGISTER_COMPONENT(SoundPlayer);

void SoundPlayer::VisitFields(wc::FieldVisitor& v) {
  Component::VisitFields(v);
  v.Optional("_audioClip", _audioClip);
  v.Optional("_isRandomVolumeValue", _isRandomVolumeValue);
  v.Optional("_randomAreaForVolumeValue", _randomAreaForVolumeValue);
  v.Optional("_playOnClickOf", _playOnClickOf);
  v.Optional("_playOnRefusedClickOf", _playOnRefusedClickOf);
  v.Optional("_playOnShow", _playOnShow);
  v.Optional("_playOnClickUnder", _playOnClickUnder);
  v.Optional("_playOnEnterOf", _playOnEnterOf);
  v.Optional("_playOnFillOf", _playOnFillOf);
  v.Optional("_playOnTriggerEnterOf", _playOnTriggerEnterOf);
}

void SoundPlayer::Awake() {
  _audioSource.get() = GetComponent<wc::AudioSource>();
  wc::AudioSource* source = _audioSource.get().get();
  if (!source) {
    wc::ReportError("sound.no_source", "{}: a SoundPlayer needs an AudioSource on the same object; it stays silent",
                    gameObject().Path());
    return;
  }
  if (!_audioClip.empty()) source->SetClip(_audioClip);

  auto& range = _randomAreaForVolumeValue;
  if (_isRandomVolumeValue) {
    // Clamps both ends to 0..1 and puts them in order: (0.8, 0.2) becomes (0.2, 0.8) and (-0.5, 2)
    // becomes (0, 1). Infinity or NaN cannot be mended that way, so either one gives full volume,
    // (1, 1).
    bool finite = std::isfinite(range.x) && std::isfinite(range.y);
    wc::Vec2 fixed = finite ? wc::Vec2{wc::Clamp01(std::min(range.x, range.y)), wc::Clamp01(std::max(range.x, range.y))}
                            : wc::Vec2{1, 1};
    if (fixed != range) {
      wc::ReportError("sound.bad_volume_range",
                      "{}: _randomAreaForVolumeValue ({}, {}) must be a minimum and a maximum within 0..1; using ({}, {})",
                      gameObject().Path(), range.x, range.y, fixed.x, fixed.y);
      // Written back to the field, because PlaySound draws from it directly.
      range = fixed;
    }
  }
}

namespace {
// Climbs the parent chain from the object itself, so the root counts as being below itself;
// reaching the top without a match gives false.
bool IsAtOrBelow(const wc::GameObject& object, const wc::GameObject& root) {
  for (const wc::Transform* t = &object.transform(); t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}
}  // namespace

void SoundPlayer::OnEnable() {
  auto play = [this] { PlaySound(); };
  if (_playOnClickOf) _events += _playOnClickOf->onClick.Subscribe(play);
  if (_playOnRefusedClickOf) _events += _playOnRefusedClickOf->onRefusedClick.Subscribe(play);
  if (_playOnClickUnder)
    if (auto* ui = wc::UiModule::Current())
      _events += ui->ButtonClicked().Subscribe([this](const wc::GameObject& button) {
        // ButtonClicked reports buttons from anywhere in the UI, so each click is filtered here;
        // the root is looked up at click time and may have gone by then.
        if (auto* root = _playOnClickUnder.get(); root && IsAtOrBelow(button, *root)) PlaySound();
      });
  if (_playOnEnterOf) _events += _playOnEnterOf->Entered.Subscribe(play);
  if (_playOnFillOf) {
    _events += _playOnFillOf->FillStarted.Subscribe(play);
    _events += _playOnFillOf->FillStopped.Subscribe([this] { StopSound(); });
  }
  if (_playOnTriggerEnterOf) _events += _playOnTriggerEnterOf->TriggerEnter.Subscribe([this](wc::Collider&) { PlaySound(); });
  // Must come before the flag is set: the first enable finds it false and stays silent, later ones
  // play.
  if (_playOnShow && _shownBefore) PlaySound();
  _shownBefore = true;
}

void SoundPlayer::OnDisable() { _events.Clear(); }

void SoundPlayer::PlaySound() {
  wc::AudioSource* source = _audioSource.get().get();
  if (!source) return;
  // A new volume is drawn for every play; with the option off, the source keeps its own volume.
  if (_isRandomVolumeValue) source->SetVolume(wc::Random::Range(_randomAreaForVolumeValue.x, _randomAreaForVolumeValue.y));
  source->Play();
}

void SoundPlayer::StopSound() {
  if (wc::AudioSource* source = _audioSource.get().get()) source->Stop();
}

}  // namespace wildcat
