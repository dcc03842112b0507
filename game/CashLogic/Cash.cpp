/*
 * Scales the note's view, by tween or at once, from the size read in Awake, so repeated calls do
 * not compound; without a view they do nothing.
 */
#include "game/CashLogic/Cash.h"

#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Cash);

void Cash::Awake() {
  if (_cashViewTransform) _startScale = _cashViewTransform->localScale();
}

void Cash::IncreaseScale() {
  if (_cashViewTransform) wc::Tweens::Scale(*_cashViewTransform, _startScale * 1.1f, 0.8f);
}

void Cash::ReduceSize() {
  if (_cashViewTransform) wc::Tweens::Scale(*_cashViewTransform, _startScale / 1.5f, 0.3f);
}

void Cash::ResetScale() {
  if (_cashViewTransform) _cashViewTransform->SetLocalScale(_startScale);
}

}  // namespace wildcat
