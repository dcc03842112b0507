/*
 * Runs the fade as a chain of two tweens held in one handle: the first ends by raising
 * TransitionReady and starting the second, and the second ends by hiding the image. Entering and
 * leaving mining mode both start this same chain.
 */
#include "game/UI/HUD/Transition/TransitionPanel.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiTweens.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/Sounds/SoundPlayer.h"

namespace wildcat {

WC_REGISTER_COMPONENT(TransitionPanel);

void TransitionPanel::VisitFields(wc::FieldVisitor& v) {
  v("_transitionImage", _transitionImage);
  v("_transitionTime", _transitionTime);
  v("_middleDelay", _middleDelay);
  v("_targetColor", _targetColor);
  v("_transparentColor", _transparentColor);
  v.Optional("_transitionSound", _transitionSound);
}

void TransitionPanel::Start() { Hide(); }

void TransitionPanel::SetMiningSystem(MiningSystem* miningSystem) {
  _miningSystem = miningSystem;
  _activationStarted.Reset();
  _deactivationStarted.Reset();
  if (!miningSystem) return;
  _activationStarted = miningSystem->ActivationStarted.Subscribe([this] { PlayTransitionAnimation(); });
  _deactivationStarted = miningSystem->DeactivationStarted.Subscribe([this] { PlayTransitionAnimation(); });
}

void TransitionPanel::PlayTransitionAnimation() {
  if (!_transitionImage) return;
  // A fade still running is stopped first, so that two tweens do not write the image's colour at
  // once.
  _fade.Kill();
  wc::Image& image = *_transitionImage;
  image.gameObject().SetActive(true);
  image.SetColor(_transparentColor);
  if (_transitionSound) _transitionSound->PlaySound();
  _fade = wc::Tweens::Color(image, _targetColor, _transitionTime * 0.5f).SetEase(wc::Ease::Linear);
  _fade.OnComplete([this] {
    TransitionReady.Invoke();
    // The listeners have just run, so the image reference is checked again before it is used.
    if (!_transitionImage) return;
    // With _transitionTime 1 and _middleDelay 0.5, the cover is full at 0.5 s and the fade back
    // runs from 1.0 to 1.5 s.
    _fade = wc::Tweens::Color(*_transitionImage, _transparentColor, _transitionTime * 0.5f)
                .SetEase(wc::Ease::Linear)
                .SetDelay(_middleDelay);
    _fade.OnComplete([this] { Hide(); });
  });
}

void TransitionPanel::Hide() {
  if (_transitionImage) _transitionImage->gameObject().SetActive(false);
}

}  // namespace wildcat
