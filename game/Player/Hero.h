// The hero car: its parts are set in the template; Construct hands them the upgrade tables.
#pragma once

#include "engine/scene/Ref.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/Services/ProgressServices.h"

#include <memory>

namespace wildcat {

class HeroSucker;
class ItemsGiver;
class MovementController;

class Hero : public wc::Component, public ISavedProgressReader {
 public:
  void Construct(std::shared_ptr<UpgradesConfig> upgradesConfig);
  void LoadProgress(PlayerProgress& progress) override;
  MovementController* GetMovementController() const;
  HeroSucker* GetHeroSucker() const;
  ItemsGiver* GetItemsGiver() const;

  void VisitFields(wc::FieldVisitor& v) override;

 private:
  wc::Ref<MovementController> _movementController;
  wc::Ref<HeroSucker> _heroSucker;
  wc::Ref<ItemsGiver> _itemsGiver;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
};

}  // namespace wildcat
