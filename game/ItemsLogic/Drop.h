// An oil drop: it flies to where it lands and flattens into a small pool there; a carrier sucks
// it up.
#pragma once

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Ref.h"
#include "game/ItemsLogic/ICollectableItem.h"
#include "game/ItemsLogic/ItemMover.h"
#include "game/ItemsLogic/ItemPhysicsLogic.h"

#include <optional>

namespace wildcat {

class Drop : public wc::Component, public ICollectableItem {
 public:
  wc::Transform& transform() const override { return Component::transform(); }
  const wildcat::Item* Item() const override { return _item ? &*_item : nullptr; }
  void SetWeight(int weight) override { _item.emplace(_itemType, weight, true); }
  void Move(wc::Vec3 targetPoint) override;
  void Suck(wc::Vec3 suckPointPosition, std::function<void()> callback) override;

  // The round drop shape at once.
  void SetDropView();
  // From the drop shape to the pool shape in 0.2 s, on unscaled time.
  void PlayAnimationToPoolView();

  void VisitFields(wc::FieldVisitor& v) override {
    v("_itemType", _itemType);
    v("_itemMover", _itemMover);
    v("_dropViewTransform", _dropViewTransform);
    v("_itemPhysicsLogic", _itemPhysicsLogic);
    v("_meshRenderer", _meshRenderer);
  }

 private:
  wildcat::ItemType _itemType = wildcat::ItemType::Oil;
  wc::Ref<ItemMover> _itemMover;
  wc::Ref<wc::Transform> _dropViewTransform;
  wc::Ref<ItemPhysicsLogic> _itemPhysicsLogic;
  wc::Ref<wc::MeshRenderer> _meshRenderer;
  std::optional<wildcat::Item> _item;
};

}  // namespace wildcat
