// The player's cash balance. Every movement is also reported to analytics as a resource flow.
#pragma once

#include "engine/core/Event.h"
#include "engine/data/Field.h"

namespace wildcat {

struct CashData {
  int32_t CashCount = 0;

  wc::Event<int> Increased;
  wc::Event<int> Decreased;

  void AddCash(int count);
  // Takes up to `count` (never below zero) and returns what was taken.
  int TakeCash(int count);

  void VisitFields(wc::FieldVisitor& v) { v("CashCount", CashCount); }
};

}  // namespace wildcat
