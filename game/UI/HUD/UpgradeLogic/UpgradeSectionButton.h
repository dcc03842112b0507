// A tab of the upgrade window: pressing it selects its category. The selected tab stands out
// (its selected look shows, its plain look hides).
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"
#include "game/UpgradeLogic/UpgradePoint.h"

namespace wildcat {

class UpgradeSectionButton : public wc::Component {
 public:
  wildcat::UpgradeType UpgradeType() const { return _upgradeType; }
  wc::Event<wildcat::UpgradeType> Selected;
  void SetHighlighted(bool on);
  bool IsHighlighted() const { return _highlighted; }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_upgradeType", _upgradeType);
    v("_button", _button);
    v.Optional("_selectedLook", _selectedLook);
    v.Optional("_plainLook", _plainLook);
  }
  void Start() override;

 private:
  void OnClickSelection() { Selected.Invoke(_upgradeType); }

  wildcat::UpgradeType _upgradeType = wildcat::UpgradeType::Drill;
  wc::Ref<wc::Button> _button;
  wc::Ref<wc::GameObject> _selectedLook;
  wc::Ref<wc::GameObject> _plainLook;
  wc::PerInstance<bool> _highlighted;
  wc::Subscription _click;
};

}  // namespace wildcat
