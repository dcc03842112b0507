// The hero car: its parts are set in the template; Construct hands them the upgrade tables.
#pragma once

#include "engine/scene/Ref.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/Services/ProgressServices.h"

#include <memory>

namespace wildcat {

class MovementController;

class Hero : public wc::Component, public ISavedProgressReader {
 public:
  void Construct(std::shared_ptr<UpgradesConfig> upgradesConfig);
  void LoadProgress(PlayerProgress& progress) override;
  MovementController* GetMovementController() const;

  void VisitFields(wc::FieldVisitor& v) override;

 private:
  wc::Ref<MovementController> _movementController;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
};

}  // namespace wildcat
