/*
 * Hides the label at start and, on each InventoryFulled event, runs one grow, hold and shrink
 * sequence that hides it again.
 */
#include "game/Player/InventoryMaxViewer.h"

#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(InventoryMaxViewer);

void InventoryMaxViewer::Start() {
  if (_maxTextTransform) _maxTextTransform->gameObject().SetActive(false);
}

void InventoryMaxViewer::OnEnable() {
  if (_heroSucker) _subscription = _heroSucker->InventoryFulled.Subscribe([this] { OnInventoryFulled(); });
}

void InventoryMaxViewer::OnInventoryFulled() {
  // A refusal that comes while the label is being tweened is dropped, so its scale does not jump
  // back to zero midway.
  if (!_maxTextTransform || wc::Tweens::IsTweening(*_maxTextTransform)) return;
  wc::Transform& label = *_maxTextTransform;
  label.SetLocalScale(wc::Vec3(0));
  label.gameObject().SetActive(true);
  wc::Ref<wc::Transform> ref(&label);
  // The whole run lasts twice _toggleTime plus _showingTime: 0.2 and 1 give 1.4 seconds.
  auto s = wc::Tweens::Sequence();
  s.Append(wc::Tweens::Scale(label, 1.0f, _toggleTime).SetEase(wc::Ease::Flash))
      .AppendInterval(_showingTime)
      .Append(wc::Tweens::Scale(label, 0.0f, _toggleTime).SetEase(wc::Ease::Flash))
      .OnComplete([ref] {
        if (ref) ref->gameObject().SetActive(false);
      });
}

}  // namespace wildcat
