// The 3D control desk shown in mining mode.
#pragma once

#include "engine/scene/Ref.h"

namespace wildcat {

class ControlPanelUI;
class MiningSystem;

class ControlPanel : public wc::Component {
 public:
  void Construct(ControlPanelUI* controlPanelUI, MiningSystem* miningSystem);

 private:
  wc::Ref<ControlPanelUI> _controlPanelUI;
  wc::Ref<MiningSystem> _miningSystem;
};

}  // namespace wildcat
