#include "game/Player/Hero.h"

#include "engine/scene/TypeRegistry.h"
#include "game/Player/Movement/MovementController.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Hero);

void Hero::VisitFields(wc::FieldVisitor& v) { v("_movementController", _movementController); }

MovementController* Hero::GetMovementController() const { return _movementController.get(); }

void Hero::Construct(std::shared_ptr<UpgradesConfig> upgradesConfig) {
  _upgradesConfig = std::move(upgradesConfig);
  if (_movementController && _upgradesConfig)
    _movementController->SetMovementLevelsData(_upgradesConfig->HeroMovementSpeedLevelsData);
}

// The inventory reaches the car's giver here once the collecting parts are on board.
void Hero::LoadProgress(PlayerProgress&) {}

}  // namespace wildcat
