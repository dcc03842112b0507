/*
 * Links a mine's parts to the level: an entry in its zone goes out as Entered with the mine
 * attached, and an exit comes in through the observer from SetMinesExitObserver and ends in the
 * spawner. A missing part makes its step do nothing.
 */
#include "game/MinesLogic/Mine.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MinesLogic/MinesExitsObserver.h"
#include "game/MiningLogic/MiningSystem.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Mine);

void Mine::SetMinesExitObserver(MinesExitsObserver* observer) {
  _minesExitsObserver = observer;
  _exitSubscription = observer ? observer->MineExited.Subscribe([this](MiningSystem* ms) { OnMineExited(ms); })
                               : wc::Subscription{};
}

void Mine::Construct(std::shared_ptr<UpgradesConfig> upgradesConfig) {
  _upgradesConfig = std::move(upgradesConfig);
  // The display gets its table here and not later, so its reference must already be set.
  if (_upgradesConfig && _mineFuelViewController)
    _mineFuelViewController->SetManipulatorFuelCapacityData(_upgradesConfig->ManipulatorFuelCapacityData);
}

// Every mine hears every exit; only the one that was mined throws the visit's goods out.
void Mine::OnMineExited(MiningSystem* miningSystem) {
  if (!miningSystem || miningSystem->CurrentActivatedMineType() != _mineType || !_itemsSpawner) return;
  _itemsSpawner->SpawnItems(miningSystem->CollectedItemsWeights());
}

void Mine::ActivateSide(SideType side) {
  if (_itemsSpawner) _itemsSpawner->ActivateOneSide(side);
}

void Mine::ActivateAllSides() {
  if (_itemsSpawner) _itemsSpawner->ActivateAllSides();
}

wc::Transform* Mine::EnterPointTransform() const {
  return _enterObserver ? _enterObserver->EnterPointTransform() : nullptr;
}

void Mine::OnEnable() {
  // Subscribed at each enabling, because OnDisable drops the subscription.
  if (_enterObserver) _enterSubscription = _enterObserver->Entered.Subscribe([this] { Entered.Invoke(this); });
}

}  // namespace wildcat
