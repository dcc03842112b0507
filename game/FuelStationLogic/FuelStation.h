// A fuel station's face; its generator, keeper and giver grow here with the fuel loop.
#pragma once

#include "engine/scene/Ref.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"

#include <memory>

namespace wildcat {

class FuelStation : public wc::Component {
 public:
  void Construct(std::shared_ptr<UpgradesConfig> upgradesConfig) { _upgradesConfig = std::move(upgradesConfig); }

 private:
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
};

}  // namespace wildcat
