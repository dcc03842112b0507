// An upgrade point: a zone that opens the upgrade window on its category.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/EnterLogic/EnterObserver.h"

namespace wildcat {

WC_ENUM(UpgradeType, Drill, Hero, FuelStation)

class UpgradePoint : public wc::Component {
 public:
  wildcat::UpgradeType UpgradeType() const { return _upgradeType; }
  EnterObserver* GetEnterObserver() const { return _enterObserver.get(); }
  wc::Event<wildcat::UpgradeType> Entered, Exited;
  void VisitFields(wc::FieldVisitor& v) override {
    v("_upgradeType", _upgradeType);
    v.Optional("_enterObserver", _enterObserver);
  }

 private:
  wildcat::UpgradeType _upgradeType = wildcat::UpgradeType::Drill;
  wc::Ref<EnterObserver> _enterObserver;
};

}  // namespace wildcat
