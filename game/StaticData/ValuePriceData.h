// One upgrade table: the value at each level and the price of each next level.
#pragma once

#include "engine/data/Field.h"

#include <vector>

namespace wildcat {

struct ValuePriceData {
  std::vector<float> Values;  // entry L: the value at upgrade level L
  std::vector<float> Prices;  // entry L: the price of going from L to L + 1 (the last is shown, never paid)

  // The number of values; a progress record's UpgradeData.MaxLevel is this minus one.
  int MaxLevel() const { return int(Values.size()); }

  // A table without values, or a level without its price, would index past the end in play.
  void VisitFields(wc::FieldVisitor& v) {
    v("Values", Values, {.nonEmpty = true});
    v("Prices", Prices, {.min = 0, .nonEmpty = true});
    v.Require(Prices.size() >= Values.size(), "\"Prices\" needs a price for every entry of \"Values\"");
  }
};

}  // namespace wildcat
