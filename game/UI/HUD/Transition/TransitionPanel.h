// The screen transition that covers the switch into and out of mining mode.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class MiningSystem;

class TransitionPanel : public wc::Component {
 public:
  void SetMiningSystem(MiningSystem* miningSystem) { _miningSystem = miningSystem; }
  wc::Event<> TransitionReady;

 private:
  wc::Ref<MiningSystem> _miningSystem;
};

}  // namespace wildcat
