/*
 * Passes a button press on as a Selected event with the tab's category; the press does not change
 * the highlight, which SetHighlighted alone sets.
 */
#include "game/UI/HUD/UpgradeLogic/UpgradeSectionButton.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(UpgradeSectionButton);

void UpgradeSectionButton::Start() {
  if (_button) _click = _button->onClick.Subscribe([this] { OnClickSelection(); });
}

void UpgradeSectionButton::SetHighlighted(bool on) {
  _highlighted = on;
  if (_selectedLook) _selectedLook->SetActive(on);
  if (_plainLook) _plainLook->SetActive(!on);
}

}  // namespace wildcat
