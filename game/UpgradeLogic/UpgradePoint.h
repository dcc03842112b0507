// Upgrade points and their level-wide observer.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/EnterLogic/EnterObserver.h"

#include <vector>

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

class UpgradesPointsEntersObserver : public wc::Component {
 public:
  void Construct(const std::vector<UpgradePoint*>& upgradePoints);
  wc::Event<wildcat::UpgradeType> HeroEnteredToUpgradePoint, HeroExitedToUpgradePoint;
  size_t PointCount() const { return _upgradePoints.size(); }

 private:
  std::vector<wc::Ref<UpgradePoint>> _upgradePoints;
  wc::SubscriptionSet _subscriptions;
};

}  // namespace wildcat
