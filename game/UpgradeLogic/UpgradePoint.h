// An upgrade point: a hold-to-enter pad that opens the upgrade window on its category. It relays
// its zone's completed entries and the exits after them, tagged with the category, while enabled.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/EnterLogic/EnterObserver.h"

namespace wildcat {

WC_ENUM(UpgradeType, Drill, Hero, FuelStation)

class UpgradePoint : public wc::Component {
 public:
  wildcat::UpgradeType UpgradeType() const { return _upgradeType; }
  void SetUpgradeType(wildcat::UpgradeType type) { _upgradeType = type; }
  EnterObserver* GetEnterObserver() const { return _enterObserver.get(); }
  wc::Event<wildcat::UpgradeType> Entered, Exited;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_upgradeType", _upgradeType);
    v("_enterObserver", _enterObserver);
  }
  void OnEnable() override;
  void OnDisable() override { _zone.Clear(); }

 private:
  wildcat::UpgradeType _upgradeType = wildcat::UpgradeType::Drill;
  wc::Ref<EnterObserver> _enterObserver;
  wc::SubscriptionSet _zone;
};

}  // namespace wildcat
