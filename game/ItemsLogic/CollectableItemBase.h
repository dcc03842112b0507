// What the three goods (Drop, Gold, ProcessedGold) share: the record SetWeight makes of them and
// the mover that flies them. How each lands and how it is sucked up stays with the good.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ItemsLogic/ICollectableItem.h"
#include "game/ItemsLogic/ItemMover.h"

#include <optional>

namespace wildcat {

class CollectableItemBase : public wc::Component, public ICollectableItem {
 public:
  wc::Transform& transform() const override { return Component::transform(); }
  const wildcat::Item* Item() const override { return _item ? &*_item : nullptr; }
  void SetWeight(int weight) override { _item.emplace(_itemType, weight, _countsWeight); }

 protected:
  // `countsWeight`: whether the good counts against a carrier's weight capacity.
  CollectableItemBase(ItemType itemType, bool countsWeight) : _itemType(itemType), _countsWeight(countsWeight) {}
  // The shared editor fields, first in each good's VisitFields.
  void VisitItemFields(wc::FieldVisitor& v) {
    v("_itemType", _itemType);
    v("_itemMover", _itemMover);
  }

  wildcat::ItemType _itemType;
  wc::Ref<ItemMover> _itemMover;

 private:
  bool _countsWeight;
  std::optional<wildcat::Item> _item;
};

}  // namespace wildcat
