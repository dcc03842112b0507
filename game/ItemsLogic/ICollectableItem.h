// A good lying in the level: what it is, how it flies somewhere, and the news that it was taken.
// Drop, Gold and ProcessedGold are components that implement it through CollectableItemBase; a
// wc::Ref<ICollectableItem> holds one weakly.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Transform.h"
#include "game/Data/Inventory/Item.h"
#include "game/SuckLogic/ISuckable.h"

#include <optional>

namespace wildcat {

class ICollectableItem : public ISuckable {
 public:
  // Raised once, at the end of a suck, just before the item's object is destroyed.
  wc::Event<ICollectableItem*> Collected;

  virtual wc::Transform& transform() const = 0;
  // The record SetWeight made; null until then.
  virtual const wildcat::Item* Item() const = 0;
  virtual void Move(wc::Vec3 targetPoint) = 0;
  virtual void SetWeight(int weightsInOneItemType) = 0;
};

}  // namespace wildcat
