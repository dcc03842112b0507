// A piece of raw gold: it flies to where it lands and waits there to be sucked up.
#pragma once

#include "engine/scene/Ref.h"
#include "game/ItemsLogic/CollectableItemBase.h"
#include "game/ItemsLogic/ItemPhysicsLogic.h"

namespace wildcat {

class Gold : public CollectableItemBase {
 public:
  Gold() : CollectableItemBase(ItemType::RawGold, true) {}
  void Move(wc::Vec3 targetPoint) override;
  void Suck(wc::Vec3 suckPointPosition, std::function<void()> callback) override;

  void VisitFields(wc::FieldVisitor& v) override {
    VisitItemFields(v);
    v("_viewTransform", _viewTransform);
    v("_itemPhysicsLogic", _itemPhysicsLogic);
  }

 private:
  wc::Ref<wc::Transform> _viewTransform;
  wc::Ref<ItemPhysicsLogic> _itemPhysicsLogic;
};

// A bar of processed gold. It never counts against a carrier's weight capacity, and keeps the
// collider its template gives it until a suck switches it off.
class ProcessedGold : public CollectableItemBase {
 public:
  ProcessedGold() : CollectableItemBase(ItemType::ProcessedGold, false) {}
  void Move(wc::Vec3 targetPoint) override;
  void Suck(wc::Vec3 suckPointPosition, std::function<void()> callback) override;

  void VisitFields(wc::FieldVisitor& v) override {
    VisitItemFields(v);
    v("_viewTransform", _viewTransform);
    v("_collider", _collider);
  }

 private:
  wc::Ref<wc::Transform> _viewTransform;
  wc::Ref<wc::Collider> _collider;
};

}  // namespace wildcat
