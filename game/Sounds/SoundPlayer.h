// A sound that the game's events trigger: it owns no logic of its own, it sets up the AudioSource
// on its object and plays it on request, optionally at a random volume. Which events play it is
// data (the template binds them), so game code never calls PlaySound for a sound of its own.
//
// Data fields: "_audioClip" (a clip name, assigned to the source when the player is created; empty
// keeps the source's own "clip"), "_isRandomVolumeValue" (bool), "_randomAreaForVolumeValue"
// (Vec2: minimum and maximum volume, both included), and the events that play it while the player
// is enabled, each an optional "#id":
//   "_playOnClickOf"         a Button: each of its clicks;
//   "_playOnRefusedClickOf"  a Button: each click while it is greyed out (a purchase refused);
//   "_playOnShow"            true: each time the player's object is shown again (a panel
//                            opening), but not when it is first made;
//   "_playOnClickUnder"      an object: a click of any Button at or below it (a whole HUD);
//   "_playOnEnterOf"         an EnterObserver: each completed entry;
//   "_playOnFillOf"          an EnterProcessUI: its fill starting; a fill cut short stops it;
//   "_playOnTriggerEnterOf"  a TriggerObserver: anything entering its volume.
// The AudioSource is the one on the same object, taken in Awake; without one the player reports
// "sound.no_source" and stays silent.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"

#include <string>

namespace wildcat {

class EnterObserver;
class EnterProcessUI;
class TriggerObserver;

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
  wc::Ref<wc::Button> _playOnRefusedClickOf;
  bool _playOnShow = false;
  // Whether this instance has been enabled before (the first enable is its creation).
  wc::PerInstance<bool> _shownBefore;
  wc::Ref<wc::GameObject> _playOnClickUnder;
  wc::Ref<EnterObserver> _playOnEnterOf;
  wc::Ref<EnterProcessUI> _playOnFillOf;
  wc::Ref<TriggerObserver> _playOnTriggerEnterOf;
  // Taken in Awake from this object; a copy takes its own.
  wc::PerInstance<wc::Ref<wc::AudioSource>> _audioSource;
  wc::SubscriptionSet _events;
};

}  // namespace wildcat
