#include "game/Logic/LoadingCurtain.h"

#include "engine/scene/Engine.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(LoadingCurtain);

void LoadingCurtain::Awake() {
  if (_curtainImage) _startScale = _curtainImage->localScale();
  wc::DontDestroyOnLoad(gameObject());
}

void LoadingCurtain::Show(std::function<void()> actionAfterShow) {
  _shown = true;
  if (!_curtainImage) {
    if (actionAfterShow) actionAfterShow();
    return;
  }
  // A toggle still running would fight this one.
  wc::Tweens::Kill(*_curtainImage);
  wc::Tweens::Scale(*_curtainImage, _startScale, _timeToToggle)
      .SetEase(wc::Ease::Linear)
      .OnComplete([action = std::move(actionAfterShow)] {
        if (action) action();
      });
}

void LoadingCurtain::Hide() {
  _shown = false;
  if (!_curtainImage) return;
  wc::Tweens::Kill(*_curtainImage);
  wc::Tweens::Scale(*_curtainImage, wc::Vec3(0), _timeToToggle).SetEase(wc::Ease::Linear);
}

bool LoadingCurtain::IsShown() const { return _shown; }

}  // namespace wildcat
