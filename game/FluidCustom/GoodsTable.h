// The goods table: a weight per kind of good. It travels from an emptied oil deposit through the
// visit's counter to the mine that throws the goods out of its mouth.
#pragma once

#include "game/Data/Inventory/Item.h"

#include <cstdint>
#include <map>

namespace wildcat {

using GoodsTable = std::map<ItemType, int32_t>;

}  // namespace wildcat
