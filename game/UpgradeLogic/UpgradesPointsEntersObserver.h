// The level-wide observer of the upgrade points: tells which category the hero entered or left.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/UpgradeLogic/UpgradePoint.h"

#include <vector>

namespace wildcat {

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
