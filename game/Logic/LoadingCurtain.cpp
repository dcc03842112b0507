/*
 * Runs one toggle at a time: Show and Hide first kill the image's tweens and the fade, then scale
 * on from the size the image has at that moment. Awake must come first, since it records the full
 * scale that Show returns to.
 */
#include "game/Logic/LoadingCurtain.h"

#include "engine/scene/Engine.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Ui.h"

namespace wildcat {

WC_REGISTER_COMPONENT(LoadingCurtain);

void LoadingCurtain::Awake() {
  if (_curtainImage) _run.startScale = _curtainImage->localScale();
  wc::DontDestroyOnLoad(gameObject());
}

void LoadingCurtain::Show(std::function<void()> actionAfterShow) {
  _run.shown = true;
  if (!_curtainImage) {
    // Without an image the action still runs, at once, so the caller is not left waiting.
    if (actionAfterShow) actionAfterShow();
    return;
  }
  // A toggle still running would fight this one.
  wc::Tweens::Kill(*_curtainImage);
  // The fade's target is this component, not the image, so the kill above does not reach it.
  _run.fade.Kill();
  _curtainImage->gameObject().SetActive(true);
  if (auto* group = _curtainGroup.get()) group->SetAlpha(1);
  wc::Tweens::Scale(*_curtainImage, _run.startScale, _timeToToggle)
      .SetEase(wc::Ease::Linear)
      .OnComplete([action = std::move(actionAfterShow)] {
        if (action) action();
      });
}

void LoadingCurtain::Hide() {
  // Flips at the start, so IsShown is already false while the image shrinks.
  _run.shown = false;
  if (!_curtainImage) return;
  wc::Tweens::Kill(*_curtainImage);
  _run.fade.Kill();
  wc::Tweens::Scale(*_curtainImage, wc::Vec3(0), _timeToToggle).SetEase(wc::Ease::Linear).OnComplete([this] {
    if (_curtainImage) _curtainImage->gameObject().SetActive(false);
  });
  if (auto* group = _curtainGroup.get()) {
    // Mostly gone by half way: what is left of the card is see-through, not a patch on the car.
    _run.fade = wc::Tweens::Float(group->alpha(), 0, _timeToToggle, [this](float a) {
                  if (auto* g = _curtainGroup.get()) g->SetAlpha(a);
                }).SetEase(wc::Ease::OutQuad);
    _run.fade.SetTarget(this, Token());
  }
}

bool LoadingCurtain::IsShown() const { return _run.shown; }

}  // namespace wildcat
