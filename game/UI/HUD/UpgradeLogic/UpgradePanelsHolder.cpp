/*
 * Opens the upgrade window on the matching page when the hero enters an upgrade point and closes
 * it when the hero leaves. The window and its pages are switched separately: EnablePanel and
 * DisablePanel act on the holder, ActivatePanel and DeactivateAllPanels on the pages and tabs
 * inside it.
 */
#include "game/UI/HUD/UpgradeLogic/UpgradePanelsHolder.h"

#include "engine/platform/Analytics.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "game/UpgradeLogic/UpgradesPointsEntersObserver.h"

namespace wildcat {

WC_REGISTER_COMPONENT(UpgradePanelsHolder);

void UpgradePanelsHolder::Construct(UpgradesPointsEntersObserver* observer, const UpgradesConfig& upgradesConfig) {
  _upgradesPointsEntersObserver = observer;
  // Dropping the earlier subscriptions keeps a second Construct from handling each event twice.
  _observer.Clear();
  if (observer) {
    _observer += observer->HeroEnteredToUpgradePoint.Subscribe([this](UpgradeType t) { OnHeroEnteredToUpgradePoint(t); });
    _observer += observer->HeroExitedToUpgradePoint.Subscribe([this](UpgradeType t) { OnHeroExitedToUpgradePoint(t); });
  }
  for (auto& page : _upgradePanels)
    if (page) page->Initialize(upgradesConfig);
}

void UpgradePanelsHolder::OnEnable() {
  for (auto& tab : _sectionButtons)
    if (tab) _tabs += tab->Selected.Subscribe([this](UpgradeType t) { OnSelectedUpgradeType(t); });
}

void UpgradePanelsHolder::Start() {
  if (_closeButton) _close = _closeButton->onClick.Subscribe([this] { OnClickCloseButton(); });
  DisablePanel();
}

void UpgradePanelsHolder::OnHeroEnteredToUpgradePoint(UpgradeType type) {
  EnablePanel();
  ActivatePanel(type);
}

void UpgradePanelsHolder::OnHeroExitedToUpgradePoint(UpgradeType) {
  DisablePanel();
  // Hiding the window does not touch the camera; deactivating the pages is what asks for the wide
  // framing.
  DeactivateAllPanels();
}

void UpgradePanelsHolder::EnablePanel() {
  wc::Analytics::MenuOpened(MenuName);
  if (!_panelHolder) return;
  _panelHolder->SetActive(true);
  if (_showTime > 0) {
    // A short pop from slightly small, so the window reads as arriving rather than blinking on.
    wc::Transform& t = _panelHolder->transform();
    wc::Tweens::Kill(t);
    t.SetLocalScale(wc::Vec3(0.9f));
    wc::Tweens::Scale(t, 1.0f, _showTime).SetEase(wc::Ease::OutBack);
  }
}

void UpgradePanelsHolder::DisablePanel() {
  if (!_panelHolder) return;
  // The pop is stopped and the scale restored, so a window closed halfway through it is not left
  // at an in-between size.
  wc::Tweens::Kill(_panelHolder->transform());
  _panelHolder->transform().SetLocalScale(wc::Vec3(1));
  _panelHolder->SetActive(false);
}

void UpgradePanelsHolder::ActivatePanel(UpgradeType type) {
  // This comes before the chosen page is activated, because each page it deactivates asks for the
  // wide framing. In this order the close framing is the last request, and pages of other types
  // are hidden.
  DeactivateAllPanels();
  for (auto& page : _upgradePanels)
    if (page && page->UpgradeType() == type) page->Activate();
  for (auto& tab : _sectionButtons)
    if (tab) tab->SetHighlighted(tab->UpgradeType() == type);
}

void UpgradePanelsHolder::DeactivateAllPanels() {
  for (auto& page : _upgradePanels)
    if (page) page->Deactivate();
}

void UpgradePanelsHolder::OnClickCloseButton() {
  wc::Analytics::MenuClosed(MenuName);
  DisablePanel();
}

UpgradePanel* UpgradePanelsHolder::ShownPanel() const {
  // The close button hides only the holder, so a page can still count as shown inside a closed
  // window; the window itself is therefore checked first.
  if (!IsOpen()) return nullptr;
  for (auto& page : _upgradePanels)
    if (page && page->IsShown()) return page.get();
  return nullptr;
}

}  // namespace wildcat
