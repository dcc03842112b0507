/*
 * Forwards the zone's events, reading the category as each one fires, so a later SetUpgradeType
 * applies without subscribing again.
 */
#include "game/UpgradeLogic/UpgradePoint.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(UpgradePoint);

void UpgradePoint::OnEnable() {
  if (!_enterObserver) return;
  _zone += _enterObserver->Entered.Subscribe([this] { Entered.Invoke(_upgradeType); });
  _zone += _enterObserver->Exited.Subscribe([this] { Exited.Invoke(_upgradeType); });
}

}  // namespace wildcat
