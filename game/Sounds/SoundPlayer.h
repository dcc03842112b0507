// A sound that UI buttons and animations trigger: it owns no logic of its own, it sets up the
// AudioSource on its object and plays it on request, optionally at a random volume.
//
// Data fields: "_audioClip" (a clip name, assigned to the source when the player is created; empty
// keeps the source's own "clip"), "_isRandomVolumeValue" (bool), "_randomAreaForVolumeValue"
// (Vec2: minimum and maximum volume, both included), "_playOnClickOf" (optional "#id" of a Button:
// each click plays the sound while the player is enabled). The AudioSource is the one on the same
// object, taken in Awake; without one the player reports "sound.no_source" and stays silent.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"

#include <string>

namespace wildcat {

class SoundPlayer : public wc::Component {
 public:

  void VisitFields(wc::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void PlaySound();
  void StopSound();

  wc::AudioSource* audioSource() const { return _audioSource.get().get(); }

 private:
  std::string _audioClip;
  bool _isRandomVolumeValue = false;
  wc::Vec2 _randomAreaForVolumeValue{1, 1};
  wc::Ref<wc::Button> _playOnClickOf;
  // Per instance: a copy takes its own source in Awake and subscribes on enable.
  wc::PerInstance<wc::Ref<wc::AudioSource>> _audioSource;
  wc::Subscription _click;
};

}  // namespace wildcat
