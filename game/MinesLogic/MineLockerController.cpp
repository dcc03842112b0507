/*
 * Compares a saved upgrade level with the needed one at load, and only while it falls short
 * listens for increases until the level suffices.
 */
#include "game/MinesLogic/MineLockerController.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(MineLockerControllerOnDrillForce);

void MineLockerController::LoadProgress(PlayerProgress& progress) {
  _upgradeData = &BindUpgradeData(progress);
  // Reaching the needed level is enough: with _neededLevel 3, a current level of 3 opens the mine
  // and 2 does not.
  if (_neededLevel <= float(_upgradeData->CurrentLevel)) {
    SetLocked(false);
    return;
  }
  SetLocked(true);
  _subscription = _upgradeData->Increased.Subscribe([this] { OnIncreased(); });
}

void MineLockerController::OnIncreased() {
  if (!_upgradeData || _neededLevel > float(_upgradeData->CurrentLevel)) return;
  _subscription.Reset();
  SetLocked(false);
}

void MineLockerController::SetLocked(bool locked) {
  _isLocked = locked;
  if (_mineEnterTransform) _mineEnterTransform->SetActive(!locked);
  if (_lockDescriptionHolder) _lockDescriptionHolder->SetActive(locked);
}

}  // namespace wildcat
