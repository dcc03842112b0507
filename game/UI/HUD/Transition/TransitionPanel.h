// The full-screen fade that covers the switch between driving and mining: it fades to the cover
// colour over half of its time, says so (TransitionReady: the mining system swaps modes behind the
// cover), holds for the middle delay and fades back over the other half. A whole transition lasts
// _transitionTime + _middleDelay seconds. The image is hidden except while a transition runs, and
// while it is shown it takes every press, so nothing is tapped behind the cover. An optional sound
// ("_transitionSound") plays as each transition starts.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"

namespace wildcat {

class MiningSystem;
class SoundPlayer;

class TransitionPanel : public wc::Component {
 public:
  void SetMiningSystem(MiningSystem* miningSystem);
  // Shows the image, fades it from the transparent to the cover colour, raises TransitionReady,
  // waits, fades back and hides it. Asked again while one runs, it starts over from transparent.
  void PlayTransitionAnimation();

  wc::Event<> TransitionReady;

  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override;

 private:
  void Hide();

  wc::Ref<wc::Image> _transitionImage;
  wc::Ref<SoundPlayer> _transitionSound;  // optional: played as the cover starts
  float _transitionTime = 0;
  float _middleDelay = 0;
  wc::Color _targetColor;
  wc::Color _transparentColor;
  wc::Ref<MiningSystem> _miningSystem;
  wc::TweenHandle _fade;
  wc::Subscription _activationStarted, _deactivationStarted;
};

}  // namespace wildcat
