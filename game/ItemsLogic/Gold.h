// A piece of raw gold: it flies to where it lands and waits there to be sucked up.
#pragma once

#include "engine/scene/Ref.h"
#include "game/ItemsLogic/ICollectableItem.h"
#include "game/ItemsLogic/ItemMover.h"
#include "game/ItemsLogic/ItemPhysicsLogic.h"

#include <optional>

namespace wildcat {

class Gold : public wc::Component, public ICollectableItem {
 public:
  wc::Transform& transform() const override { return Component::transform(); }
  const wildcat::Item* Item() const override { return _item ? &*_item : nullptr; }
  void SetWeight(int weight) override { _item.emplace(_itemType, weight, true); }
  void Move(wc::Vec3 targetPoint) override;
  void Suck(wc::Vec3 suckPointPosition, std::function<void()> callback) override;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_itemType", _itemType);
    v("_itemMover", _itemMover);
    v("_viewTransform", _viewTransform);
    v("_itemPhysicsLogic", _itemPhysicsLogic);
  }

 private:
  wildcat::ItemType _itemType = wildcat::ItemType::RawGold;
  wc::Ref<ItemMover> _itemMover;
  wc::Ref<wc::Transform> _viewTransform;
  wc::Ref<ItemPhysicsLogic> _itemPhysicsLogic;
  std::optional<wildcat::Item> _item;
};

// A bar of processed gold. It never counts against a carrier's weight capacity, and keeps the
// collider its template gives it until a suck switches it off.
class ProcessedGold : public wc::Component, public ICollectableItem {
 public:
  wc::Transform& transform() const override { return Component::transform(); }
  const wildcat::Item* Item() const override { return _item ? &*_item : nullptr; }
  void SetWeight(int weight) override { _item.emplace(_itemType, weight, false); }
  void Move(wc::Vec3 targetPoint) override;
  void Suck(wc::Vec3 suckPointPosition, std::function<void()> callback) override;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_itemType", _itemType);
    v("_itemMover", _itemMover);
    v("_viewTransform", _viewTransform);
    v("_collider", _collider);
  }

 private:
  wildcat::ItemType _itemType = wildcat::ItemType::ProcessedGold;
  wc::Ref<ItemMover> _itemMover;
  wc::Ref<wc::Transform> _viewTransform;
  wc::Ref<wc::Collider> _collider;
  std::optional<wildcat::Item> _item;
};

}  // namespace wildcat
