// A good: its kind, whether it counts toward carried weight, and its amount.
#pragma once

#include "engine/data/Field.h"

namespace wildcat {

WC_ENUM(ItemType, Oil, RawGold, ProcessedGold)

struct Item {
  wildcat::ItemType ItemType = wildcat::ItemType::Oil;
  bool IsThereWeight = true;
  int32_t Weight = 0;

  Item() = default;
  Item(wildcat::ItemType itemType, int weight, bool isThereWeight)
      : ItemType(itemType), IsThereWeight(isThereWeight), Weight(weight) {}

  void VisitFields(wc::FieldVisitor& v) {
    v("ItemType", ItemType);
    v("IsThereWeight", IsThereWeight);
    v("Weight", Weight);
  }
};

}  // namespace wildcat
