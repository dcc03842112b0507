// The mining controls of the HUD (toggle, exit, the stick in mining mode).
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class MiningSystem;

class ControlPanelUI : public wc::Component {
 public:
  void SetMiningSystem(MiningSystem* miningSystem) { _miningSystem = miningSystem; }
  wildcat::MiningSystem* MiningSystem() const;
  wc::Event<> MiningSystemActivated, MiningSystemDeactivated, ExitedClicked;

 private:
  wc::Ref<wildcat::MiningSystem> _miningSystem;
};

}  // namespace wildcat
