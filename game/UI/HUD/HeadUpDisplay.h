// The root of the screen overlay. Its panels are reached through its properties; the panels grow
// here as the HUD is built.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"

#include <memory>

namespace wildcat {

class UpgradesPointsEntersObserver;
class MinesOilDepositsObserver;
class WorkersSystem;
class MiningSystem;

class ControlPanelUI : public wc::Component {
 public:
  void SetMiningSystem(MiningSystem* miningSystem) { _miningSystem = miningSystem; }
  wc::Event<> MiningSystemActivated, MiningSystemDeactivated, ExitedClicked;

 private:
  wc::Ref<MiningSystem> _miningSystem;
};

class ChangeLocationPanel : public wc::Component {
 public:
  void Construct(MinesOilDepositsObserver* observer);
  wc::Event<> TransitionOnNextLocationStarted;

 private:
  wc::Ref<MinesOilDepositsObserver> _minesOilDepositsObserver;
};

class TransitionPanel : public wc::Component {
 public:
  void SetMiningSystem(MiningSystem* miningSystem) { _miningSystem = miningSystem; }
  wc::Event<> TransitionReady;

 private:
  wc::Ref<MiningSystem> _miningSystem;
};

class HeadUpDisplay : public wc::Component {
 public:
  void Construct(UpgradesPointsEntersObserver* upgradesPointsEntersObserver,
                 MinesOilDepositsObserver* minesOilDepositsObserver, std::shared_ptr<UpgradesConfig> upgradesConfig,
                 WorkersSystem* workersSystem);
  void SetMiningSystem(MiningSystem* miningSystem);

  wildcat::ControlPanelUI* ControlPanelUI() const { return _controlPanelUI.get(); }
  wildcat::ChangeLocationPanel* ChangeLocationPanel() const { return _changeLocationPanel.get(); }
  wildcat::TransitionPanel* TransitionPanel() const { return _transitionPanel.get(); }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_controlPanelUI", _controlPanelUI);
    v("_changeLocationPanel", _changeLocationPanel);
    v("_transitionPanel", _transitionPanel);
  }

 private:
  wc::Ref<wildcat::ControlPanelUI> _controlPanelUI;
  wc::Ref<wildcat::ChangeLocationPanel> _changeLocationPanel;
  wc::Ref<wildcat::TransitionPanel> _transitionPanel;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
};

}  // namespace wildcat
