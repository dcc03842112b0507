// The single controller of mining mode. Its events are what the HUD, the camera and the mines
// follow; mining itself grows here as the mining loop is built.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Data/Inventory/Item.h"
#include "game/Data/Mines/MineData.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/Services/ProgressServices.h"

#include <map>
#include <memory>

namespace wildcat {

class HeadUpDisplay;
class MinesEntersObserver;

class MiningSystem : public wc::Component, public ISavedProgressReader {
 public:
  void Construct(HeadUpDisplay* headUpDisplay, MinesEntersObserver* minesEntersObserver,
                 std::shared_ptr<UpgradesConfig> upgradesConfig);
  void LoadProgress(PlayerProgress& progress) override;

  wc::Event<> ActivationStarted, DeactivationStarted, Activated, Deactivated;
  wildcat::MineType CurrentActivatedMineType() const { return _currentActivatedMineType; }
  // The goods gathered during the last visit, by kind (what the mine that was mined throws out).
  const std::map<ItemType, int>& CollectedItemsWeights() const { return _collectedItemsWeights; }
  // The mine of the visit and what it yielded; the mine interior reports it as the visit ends.
  void SetVisitResult(wildcat::MineType mineType, std::map<ItemType, int> collectedItemsWeights) {
    _currentActivatedMineType = mineType;
    _collectedItemsWeights = std::move(collectedItemsWeights);
  }

 private:
  wc::Ref<HeadUpDisplay> _headUpDisplay;
  wc::Ref<MinesEntersObserver> _minesEntersObserver;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
  FuelsData* _fuelsData = nullptr;
  wildcat::MineType _currentActivatedMineType = wildcat::MineType::Mine1;
  std::map<ItemType, int> _collectedItemsWeights;
};

}  // namespace wildcat
