// A client's paying: one note of a fixed value for each gulp or piece taken, made at the client's
// give point and handed to a cash stack, one per give delay.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"
#include "game/CashLogic/Cash.h"

#include <functional>

namespace wildcat {

class CashCollector;

class ClientCashGiver : public wc::Component {
 public:
  // Pays `count` notes onto the stack, then calls back; with a count of 0 the call back comes at once.
  void GiveCash(CashCollector* cashCollector, int count, std::function<void()> callback);
  int CashGivePart() const { return _cashGivePart; }
  // What this client has paid so far.
  int PaidValue() const { return _paidValue; }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_cashGivePoint", _cashGivePoint);
    v("_cashPrefab", _cashPrefab);
    v("_giveDelay", _giveDelay);
    v("_cashGivePart", _cashGivePart);
  }

 private:
  wc::Routine Pay(wc::Ref<CashCollector> cashCollector, int count, std::function<void()> callback);

  wc::Ref<wc::Transform> _cashGivePoint;
  wc::TemplateRef<Cash> _cashPrefab;
  float _giveDelay = 0;
  int32_t _cashGivePart = 0;
  wc::PerInstance<int> _paidValue;
};

}  // namespace wildcat
