// The level-wide observer of the upgrade points: one pair of events for all of them, telling which
// category the hero entered or left. It remembers nothing of where the hero is.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/UpgradeLogic/UpgradePoint.h"

#include <vector>

namespace wildcat {

class UpgradesPointsEntersObserver : public wc::Component {
 public:
  // The level's active points (a point inactive now never reports, even once it is switched on).
  void Construct(const std::vector<UpgradePoint*>& upgradePoints);
  wc::Event<wildcat::UpgradeType> HeroEnteredToUpgradePoint, HeroExitedToUpgradePoint;
  size_t PointCount() const { return _upgradePoints.get().size(); }
  void OnDestroy() override { _subscriptions.Clear(); }

 private:
  wc::PerInstance<std::vector<wc::Ref<UpgradePoint>>> _upgradePoints;
  wc::SubscriptionSet _subscriptions;
};

}  // namespace wildcat
