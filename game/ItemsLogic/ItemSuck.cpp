/*
 * Chains two tweens on the item, a 0.3 second flight and then a 0.05 second shrink, while the view
 * squeezes separately for 0.15 seconds.
 */
#include "game/ItemsLogic/ItemSuck.h"

#include "engine/scene/Engine.h"
#include "engine/scene/Tweens.h"

namespace wildcat {

void SuckItem(wc::Component& self, ICollectableItem& item, wc::Transform* view, wc::Vec3 suckPointPosition,
              std::function<void()> callback) {
  if (view) {
    wc::Vec3 dir = wc::NormalizedOrZero(suckPointPosition - view->position());
    // A view already at the suck point gives a zero direction, which has no look rotation, so it
    // gets the identity.
    view->SetRotation(glm::length(dir) > 0 ? wc::LookRotation(dir) : wc::Quat(1, 0, 0, 0));
    // A local x scale of 1 ends at 0.2.
    wc::Tweens::ScaleX(*view, view->localScale().x / 5, 0.15f).SetEase(wc::Ease::InBack);
  }
  wc::Ref<wc::Component> ref(&self);
  ICollectableItem* itemPtr = &item;
  wc::Tweens::Move(self.transform(), suckPointPosition, 0.3f)
      .SetEase(wc::Ease::InBack)
      .OnComplete([ref, itemPtr, callback = std::move(callback)] {
        if (!ref) return;
        wc::Tweens::Scale(ref->transform(), 0.0f, 0.05f).OnComplete([ref, itemPtr, callback] {
          if (!ref) return;
          if (callback) callback();
          // The callback may have destroyed the item already; then nobody hears of it twice.
          if (!ref) return;
          itemPtr->Collected.Invoke(itemPtr);
          // A Collected listener may have destroyed the item too.
          if (ref) wc::Destroy(ref->gameObject());
        });
      });
}

}  // namespace wildcat
