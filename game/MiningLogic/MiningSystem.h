// The single controller of mining mode. Its events are what the HUD, the camera and the mines
// follow; mining itself grows here as the mining loop is built.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Data/Inventory/Item.h"
#include "game/Data/Mines/MineData.h"
#include "game/DestructibleMines/DestructibleMinesController.h"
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
  // Mine entry records the mine here before mining mode starts.
  void SetCurrentActivatedMineType(wildcat::MineType mineType) { _currentActivatedMineType = mineType; }

  // Data fields (optional while the mining scene is being built): "_manipulator" and
  // "_destructibleMinesController" (which must sit outside the mining holder).
  void VisitFields(wc::FieldVisitor& v) override {
    v.Optional("_manipulator", _manipulator);
    v.Optional("_destructibleMinesController", _destructibleMinesController);
  }
  wildcat::Manipulator* Manipulator() const { return _manipulator.get(); }
  wildcat::DestructibleMinesController* DestructibleMinesController() const {
    return _destructibleMinesController.get();
  }
  // The goods gathered during the last visit, by kind (what the mine that was mined throws out):
  // the interiors controller's table, which it takes from the interior as the visit ends.
  const GoodsTable& CollectedItemsWeights() const {
    return _destructibleMinesController ? _destructibleMinesController->CollectedItemsWeights() : _collectedItemsWeights;
  }
  // The mine of the visit and what it yielded, for a mining system without an interiors controller
  // (the mines tested on their own).
  void SetVisitResult(wildcat::MineType mineType, GoodsTable collectedItemsWeights) {
    _currentActivatedMineType = mineType;
    _collectedItemsWeights = std::move(collectedItemsWeights);
  }

 private:
  wc::Ref<HeadUpDisplay> _headUpDisplay;
  wc::Ref<MinesEntersObserver> _minesEntersObserver;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
  FuelsData* _fuelsData = nullptr;
  wildcat::MineType _currentActivatedMineType = wildcat::MineType::Mine1;
  wc::Ref<wildcat::Manipulator> _manipulator;
  wc::Ref<wildcat::DestructibleMinesController> _destructibleMinesController;
  GoodsTable _collectedItemsWeights;
};

}  // namespace wildcat
