// One page of the upgrade window (one category): its rows, shown with the camera's close framing
// and hidden with its wide one.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "game/UI/HUD/UpgradeLogic/UpgradeStatPanel.h"
#include "game/UpgradeLogic/UpgradePoint.h"

#include <vector>

namespace wildcat {

class RootCamera;

class UpgradePanel : public wc::Component {
 public:
  wildcat::UpgradeType UpgradeType() const { return _upgradeType; }
  // Hands every row its table, in list order.
  void Initialize(const UpgradesConfig& upgradesConfig);
  // Shows the page, asks for the close framing, refreshes every row.
  void Activate();
  // Asks for the wide framing, hides the page.
  void Deactivate();
  bool IsShown() const { return _panelHolder && _panelHolder->activeSelf(); }
  const std::vector<wc::Ref<UpgradeStatPanel>>& StatPanels() const { return _statPanels; }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_upgradeType", _upgradeType);
    v("_panelHolder", _panelHolder);
    v("_statPanels", _statPanels);
  }

 private:
  // The level's rig, looked up once (there is one per level).
  RootCamera* Camera();

  wildcat::UpgradeType _upgradeType = wildcat::UpgradeType::Drill;
  wc::Ref<wc::GameObject> _panelHolder;
  std::vector<wc::Ref<UpgradeStatPanel>> _statPanels;
  wc::PerInstance<wc::Ref<RootCamera>> _rootCamera;
};

}  // namespace wildcat
