// The level's observer of its mines' oil deposits: says when every deposit has been emptied.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class MiningSystem;

class MinesOilDepositsObserver : public wc::Component {
 public:
  void Construct(MiningSystem* miningSystem);
  wc::Event<> AllOilDepositsEnded;
  void VisitFields(wc::FieldVisitor& v) override { v.Optional("_canToSendEvent", _canToSendEvent); }

 private:
  bool _canToSendEvent = true;
  wc::Ref<MiningSystem> _miningSystem;
};

}  // namespace wildcat
