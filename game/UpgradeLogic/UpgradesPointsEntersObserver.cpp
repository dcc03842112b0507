/*
 * Relays the events of the given points unchanged. Another Construct replaces the list and drops
 * the old subscriptions, so a point kept in it is not relayed twice; the list must hold no null
 * pointers.
 */
#include "game/UpgradeLogic/UpgradesPointsEntersObserver.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(UpgradesPointsEntersObserver);

void UpgradesPointsEntersObserver::Construct(const std::vector<UpgradePoint*>& upgradePoints) {
  _upgradePoints->assign(upgradePoints.begin(), upgradePoints.end());
  _subscriptions.Clear();
  for (UpgradePoint* p : upgradePoints) {
    _subscriptions += p->Entered.Subscribe([this](UpgradeType t) { HeroEnteredToUpgradePoint.Invoke(t); });
    _subscriptions += p->Exited.Subscribe([this](UpgradeType t) { HeroExitedToUpgradePoint.Invoke(t); });
  }
}

}  // namespace wildcat
