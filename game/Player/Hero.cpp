/*
 * Passes the upgrade tables and the loaded inventory on to the car's parts, skipping any part that
 * is not set.
 */
#include "game/Player/Hero.h"

#include "engine/scene/TypeRegistry.h"
#include "game/Player/HeroSucker.h"
#include "game/Player/ItemsGiver.h"
#include "game/Player/Movement/MovementController.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Hero);

void Hero::VisitFields(wc::FieldVisitor& v) {
  v("_movementController", _movementController);
  v("_heroSucker", _heroSucker);
  v("_itemsGiver", _itemsGiver);
}

MovementController* Hero::GetMovementController() const { return _movementController.get(); }
HeroSucker* Hero::GetHeroSucker() const { return _heroSucker.get(); }
ItemsGiver* Hero::GetItemsGiver() const { return _itemsGiver.get(); }

// HeroSucker only stores its table here and works out the maximum in its own LoadProgress, so this
// has to run before progress is loaded for the first maximum to come from this table.
void Hero::Construct(std::shared_ptr<UpgradesConfig> upgradesConfig) {
  _upgradesConfig = std::move(upgradesConfig);
  if (!_upgradesConfig) return;
  if (_movementController) _movementController->SetMovementLevelsData(_upgradesConfig->HeroMovementSpeedLevelsData);
  if (_heroSucker) _heroSucker->SetCapacityLevelsData(_upgradesConfig->HeroCapacityLevelsData);
}

// The giver keeps a pointer to this InventoryData, so progress must outlive its use.
void Hero::LoadProgress(PlayerProgress& progress) {
  if (_itemsGiver) _itemsGiver->Initialize(progress.InventoryData);
}

}  // namespace wildcat
