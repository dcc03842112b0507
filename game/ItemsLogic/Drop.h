// An oil drop: it flies to where it lands and flattens into a small pool there; a carrier sucks
// it up.
#pragma once

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Ref.h"
#include "game/ItemsLogic/CollectableItemBase.h"
#include "game/ItemsLogic/ItemPhysicsLogic.h"

namespace wildcat {

class Drop : public CollectableItemBase {
 public:
  Drop() : CollectableItemBase(ItemType::Oil, true) {}
  void Move(wc::Vec3 targetPoint) override;
  void Suck(wc::Vec3 suckPointPosition, std::function<void()> callback) override;

  // The round drop shape at once.
  void SetDropView();
  // From the drop shape to the pool shape in 0.2 s, on unscaled time.
  void PlayAnimationToPoolView();

  void VisitFields(wc::FieldVisitor& v) override {
    VisitItemFields(v);
    v("_dropViewTransform", _dropViewTransform);
    v("_itemPhysicsLogic", _itemPhysicsLogic);
    v("_meshRenderer", _meshRenderer);
  }

 private:
  wc::Ref<wc::Transform> _dropViewTransform;
  wc::Ref<ItemPhysicsLogic> _itemPhysicsLogic;
  wc::Ref<wc::MeshRenderer> _meshRenderer;
};

}  // namespace wildcat
