// The root of the screen overlay. Its panels are reached through its properties. In driving mode
// the car's joystick is on screen; in mining mode it gives way to the mining controls and the fuel
// gauge of the mine being mined (each panel follows the mining system's Activated/Deactivated,
// which come while the transition covers the screen). The cash counter is always shown.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/UI/HUD/Cash/CashPanel.h"
#include "game/UI/HUD/ChangeLocation/ChangeLocationPanel.h"
#include "game/UI/HUD/Control/ControlPanelUI.h"
#include "game/UI/HUD/Fuel/FuelCountPanel.h"
#include "game/UI/HUD/Joystick/JoystickPanel.h"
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
  // The last step of level assembly: every panel that follows mining mode learns of the system.
  void SetMiningSystem(MiningSystem* miningSystem);

  wildcat::JoystickPanel* JoystickPanel() const { return _joystickPanel.get(); }
  wildcat::ControlPanelUI* ControlPanelUI() const { return _controlPanelUI.get(); }
  wildcat::FuelCountPanel* FuelCountPanel() const { return _fuelCountPanel.get(); }
  wildcat::ChangeLocationPanel* ChangeLocationPanel() const { return _changeLocationPanel.get(); }
  wildcat::TransitionPanel* TransitionPanel() const { return _transitionPanel.get(); }
  wildcat::UpgradePanelsHolder* UpgradePanelsHolder() const { return _upgradePanelsHolder.get(); }
  wildcat::HireWorkerPanel* HireWorkerPanel() const { return _hireWorkerPanel.get(); }

  void VisitFields(wc::FieldVisitor& v) override;

 private:
  wc::Ref<wildcat::JoystickPanel> _joystickPanel;
  wc::Ref<wildcat::ControlPanelUI> _controlPanelUI;
  wc::Ref<wildcat::FuelCountPanel> _fuelCountPanel;
  wc::Ref<wildcat::ChangeLocationPanel> _changeLocationPanel;
  wc::Ref<wildcat::TransitionPanel> _transitionPanel;
  wc::Ref<wildcat::UpgradePanelsHolder> _upgradePanelsHolder;
  wc::Ref<wildcat::HireWorkerPanel> _hireWorkerPanel;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
};

}  // namespace wildcat
