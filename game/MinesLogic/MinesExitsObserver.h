// The level-wide observer of leaving mining mode: every mine hears of it through this one object.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class MiningSystem;

class MinesExitsObserver : public wc::Component {
 public:
  void Construct(MiningSystem* miningSystem);
  wc::Event<MiningSystem*> MineExited;

 private:
  wc::Ref<MiningSystem> _miningSystem;
  wc::Subscription _subscription;
};

}  // namespace wildcat
