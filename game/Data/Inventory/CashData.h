// The player's cash balance. Every movement is also reported to analytics as a resource flow.
#pragma once

#include "engine/core/Event.h"
#include "engine/data/Field.h"

#include <string_view>

namespace wildcat {

struct CashData {
  int32_t CashCount = 0;

  wc::Event<int> Increased;
  wc::Event<int> Decreased;

  // `reason` is the analytics line's reason: "progression" for everything the game pays out; a
  // test aid that adds cash says so there.
  void AddCash(int count, std::string_view reason = "progression");
  // Takes up to `count` (never below zero) and returns what was taken.
  int TakeCash(int count);

  void VisitFields(wc::FieldVisitor& v) { v("CashCount", CashCount); }
};

}  // namespace wildcat
