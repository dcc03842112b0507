// The upgrade window: opened on a category when the hero has entered an upgrade point, switched
// between categories by its tabs, closed by its close button (it stays closed until the next
// entry) or by leaving the point. Opening and closing by the button are reported to analytics;
// leaving the point is not.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"
#include "game/UI/HUD/UpgradeLogic/UpgradePanel.h"
#include "game/UI/HUD/UpgradeLogic/UpgradeSectionButton.h"

#include <vector>

namespace wildcat {

class UpgradesPointsEntersObserver;

class UpgradePanelsHolder : public wc::Component {
 public:
  static constexpr const char* MenuName = "upgrade_window";

  // Follows the observer's entries and exits, then hands every page its tables.
  void Construct(UpgradesPointsEntersObserver* upgradesPointsEntersObserver, const UpgradesConfig& upgradesConfig);

  void EnablePanel();
  void DisablePanel();
  void ActivatePanel(wildcat::UpgradeType type);
  void DeactivateAllPanels();
  void OnClickCloseButton();
  void OnHeroEnteredToUpgradePoint(wildcat::UpgradeType type);
  void OnHeroExitedToUpgradePoint(wildcat::UpgradeType type);
  void OnSelectedUpgradeType(wildcat::UpgradeType type) { ActivatePanel(type); }

  bool IsOpen() const { return _panelHolder && _panelHolder->activeInHierarchy(); }
  // The page shown now, or null.
  UpgradePanel* ShownPanel() const;
  const std::vector<wc::Ref<UpgradePanel>>& Panels() const { return _upgradePanels; }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_panelHolder", _panelHolder);
    v("_closeButton", _closeButton);
    v("_sectionButtons", _sectionButtons);
    v("_upgradePanels", _upgradePanels);
    v.Optional("_showTime", _showTime);
  }
  void OnEnable() override;
  void OnDisable() override { _tabs.Clear(); }
  void Start() override;
  void OnDestroy() override { _observer.Clear(); }

 private:
  wc::Ref<wc::GameObject> _panelHolder;
  wc::Ref<wc::Button> _closeButton;
  std::vector<wc::Ref<UpgradeSectionButton>> _sectionButtons;
  std::vector<wc::Ref<UpgradePanel>> _upgradePanels;
  wc::PerInstance<wc::Ref<UpgradesPointsEntersObserver>> _upgradesPointsEntersObserver;
  // The window's pop when it opens (seconds; 0 shows it at once).
  float _showTime = 0;
  wc::SubscriptionSet _tabs, _observer;
  wc::Subscription _close;
};

}  // namespace wildcat
