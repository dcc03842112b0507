// The goods collected during one visit of a mine interior. Every reset starts a new table object
// and leaves the old one untouched, so whoever took the last visit's table keeps it as it was.
#pragma once

#include "engine/scene/Component.h"
#include "game/FluidCustom/GoodsTable.h"

#include <memory>

namespace wildcat {

class CollectedOilCounter : public wc::Component {
 public:
  // A clone gets its own table when it wakes, never its original's.
  void Awake() override { Reset(); }

  void Reset() { _itemsWeights = std::make_shared<GoodsTable>(); }
  // Adds each weight to the entry of its kind, inserting kinds not counted yet.
  void AddItems(const GoodsTable& items);
  // The current table (never null once awake).
  const std::shared_ptr<GoodsTable>& ItemsWeights() const { return _itemsWeights; }

 private:
  std::shared_ptr<GoodsTable> _itemsWeights = std::make_shared<GoodsTable>();
};

}  // namespace wildcat
