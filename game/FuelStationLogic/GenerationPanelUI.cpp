/*
 * Runs the panel's countdown as a single linear fill tween whose end hides the panel again.
 */
#include "game/FuelStationLogic/GenerationPanelUI.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiTweens.h"

#include <fmt/format.h>

namespace wildcat {

WC_REGISTER_COMPONENT(GenerationPanelUI);

void GenerationPanelUI::Activate(float activationTime) {
  if (_fillImage) _fillImage->SetFillAmount(0);
  // The shortest form of the number: 10 reads "/10sec.", 7.5 "/7.5sec.".
  if (_timerText) _timerText->SetText(fmt::format("/{}sec.", activationTime));
  if (_panelHolder) _panelHolder->SetActive(true);
  // Without an image there is no tween to end the countdown, so the panel stays up until
  // Deactivate is called.
  if (!_fillImage) return;
  wc::Ref<GenerationPanelUI> self(this);
  // The callback tests a Ref instead of using this, as the panel may be gone by then.
  wc::Tweens::FillAmount(*_fillImage, 1, activationTime).SetEase(wc::Ease::Linear).OnComplete([self] {
    if (self) self->Deactivate();
  });
}

void GenerationPanelUI::Deactivate() {
  if (_panelHolder) _panelHolder->SetActive(false);
}

}  // namespace wildcat
