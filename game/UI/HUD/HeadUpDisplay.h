// The root of the screen overlay. Its panels are reached through its properties; the panels grow
// here as the HUD is built.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/UI/HUD/ChangeLocation/ChangeLocationPanel.h"
#include "game/UI/HUD/Control/ControlPanelUI.h"
#include "game/UI/HUD/Transition/TransitionPanel.h"
#include "game/UI/HUD/UpgradeLogic/UpgradePanelsHolder.h"
#include "game/UI/HUD/Workers/HireWorkerPanel.h"

#include <memory>

namespace wildcat {

class UpgradesPointsEntersObserver;
class MinesOilDepositsObserver;
class WorkersSystem;
class MiningSystem;

class HeadUpDisplay : public wc::Component {
 public:
  void Construct(UpgradesPointsEntersObserver* upgradesPointsEntersObserver,
                 MinesOilDepositsObserver* minesOilDepositsObserver, std::shared_ptr<UpgradesConfig> upgradesConfig,
                 WorkersSystem* workersSystem);
  void SetMiningSystem(MiningSystem* miningSystem);

  wildcat::ControlPanelUI* ControlPanelUI() const { return _controlPanelUI.get(); }
  wildcat::ChangeLocationPanel* ChangeLocationPanel() const { return _changeLocationPanel.get(); }
  wildcat::TransitionPanel* TransitionPanel() const { return _transitionPanel.get(); }
  wildcat::UpgradePanelsHolder* UpgradePanelsHolder() const { return _upgradePanelsHolder.get(); }
  wildcat::HireWorkerPanel* HireWorkerPanel() const { return _hireWorkerPanel.get(); }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_controlPanelUI", _controlPanelUI);
    v("_changeLocationPanel", _changeLocationPanel);
    v("_transitionPanel", _transitionPanel);
    v("_upgradePanelsHolder", _upgradePanelsHolder);
    v("_hireWorkerPanel", _hireWorkerPanel);
  }

 private:
  wc::Ref<wildcat::ControlPanelUI> _controlPanelUI;
  wc::Ref<wildcat::ChangeLocationPanel> _changeLocationPanel;
  wc::Ref<wildcat::TransitionPanel> _transitionPanel;
  wc::Ref<wildcat::UpgradePanelsHolder> _upgradePanelsHolder;
  wc::Ref<wildcat::HireWorkerPanel> _hireWorkerPanel;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
};

}  // namespace wildcat
