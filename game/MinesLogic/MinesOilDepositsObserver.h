// The level's observer of its mines' oil deposits: once the mine being mined has no deposit left,
// every later leaving of mining mode raises AllOilDepositsEnded (the location-change panel offers
// the next location). A level whose observer has "_canToSendEvent" false never raises it. The
// emptied-mine flag lives only while the level runs.
//
// Data fields: optional "_canToSendEvent" (true).
#pragma once

#include "engine/core/Event.h"
#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class MiningSystem;

class MinesOilDepositsObserver : public wc::Component {
 public:
  // Subscribes to the mining system's Deactivated and its interiors' AllOilDepositsEnded.
  void Construct(MiningSystem* miningSystem);
  void OnDestroy() override;
  wc::Event<> AllOilDepositsEnded;
  void VisitFields(wc::FieldVisitor& v) override { v.Optional("_canToSendEvent", _canToSendEvent); }

  bool IsCanGoToNextLevel() const { return _isCanGoToNextLevel; }

 private:
  bool _canToSendEvent = true;
  wc::PerInstance<wc::Ref<MiningSystem>> _miningSystem;
  wc::PerInstance<bool> _isCanGoToNextLevel;
  wc::SubscriptionSet _subscriptions;
};

}  // namespace wildcat
