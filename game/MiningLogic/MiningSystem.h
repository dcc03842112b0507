// The single controller of mining mode. Entering a mine starts the screen transition; at the
// covered moment the mining holder (the mining scene: the arm, its camera, the interiors) is shown
// and Activated is raised; the exit button runs the transition again, and at the covered moment
// the holder is hidden, Deactivated is raised and the progress is saved.
//
// Deactivated's listeners run in subscription order, and that order carries data: the destructible
// mines controller (subscribed when this system was created) takes the visit's goods first, then
// the mines exits observer (subscribed later in level assembly) lets the mined mine throw them out.
//
// An entry that arrives while a mine is being entered or mined, or an exit outside mining, is
// ignored: a second transition would switch modes twice and spill the goods twice.
//
// Data fields: "_miningHolder", "_miningSystemActivationHandler", "_manipulator", "_miningCamera"
// and "_destructibleMinesController" (which must sit outside the holder: it listens only while
// enabled). All are optional, so that the interiors can be tried with a system of only a
// controller; the level's template has every one (tests/game/Mining holds it to that).
#pragma once

#include "engine/core/Event.h"
#include "engine/data/Enum.h"
#include "engine/scene/Ref.h"
#include "game/Data/Inventory/Item.h"
#include "game/Data/Mines/MineData.h"
#include "game/Data/UpgradeLogic/UpgradeData.h"
#include "game/DestructibleMines/DestructibleMinesController.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/Services/ProgressServices.h"

#include <map>
#include <memory>

namespace wildcat {

class HeadUpDisplay;
class MinesEntersObserver;
class MiningSystemActivationHandler;
class Manipulator;
class MiningCamera;

WC_ENUM(MiningMode, driving, entering, mining, leaving)

class MiningSystem : public wc::Component, public ISavedProgressReader {
 public:
  void Construct(HeadUpDisplay* headUpDisplay, MinesEntersObserver* minesEntersObserver,
                 std::shared_ptr<UpgradesConfig> upgradesConfig);
  void LoadProgress(PlayerProgress& progress) override;

  wc::Event<> ActivationStarted, DeactivationStarted, Activated, Deactivated;

  wildcat::Manipulator* Manipulator() const { return _manipulator.get(); }
  wildcat::DestructibleMinesController* DestructibleMinesController() const {
    return _destructibleMinesController.get();
  }
  MiningSystemActivationHandler* ActivationHandler() const { return _miningSystemActivationHandler.get(); }
  MiningCamera* GetMiningCamera() const { return _miningCamera.get(); }
  wc::GameObject* MiningHolder() const { return _miningHolder.get(); }
  wildcat::MineType CurrentActivatedMineType() const { return _currentActivatedMineType; }
  // Mine entry records the mine here before mining mode starts (tests of the interiors set it).
  void SetCurrentActivatedMineType(wildcat::MineType mineType) { _currentActivatedMineType = mineType; }
  // The fuel record of the mine entered last (null before the first entry).
  FuelData* CurrentFuelData() const { return _currentFuelData; }
  MiningMode Mode() const { return _mode; }
  // Parts of that mine's interior broken since its current (or last) visit began, for the state dump.
  int BrokenDuringVisit(wildcat::MineType mineType) const;

  // The goods gathered during the last visit, by kind (what the mine that was mined throws out):
  // the interiors controller's table, which it takes from the interior as the visit ends.
  const GoodsTable& CollectedItemsWeights() const {
    return _destructibleMinesController ? _destructibleMinesController->CollectedItemsWeights()
                                        : _collectedItemsWeights;
  }
  // The mine of the visit and what it yielded, for a mining system without an interiors controller
  // (the mines tested on their own).
  void SetVisitResult(wildcat::MineType mineType, GoodsTable collectedItemsWeights) {
    _currentActivatedMineType = mineType;
    _collectedItemsWeights = std::move(collectedItemsWeights);
  }

  // What the listeners of the HUD, the transition and the mines call; public for the tutorial and tests.
  void OnMineEntered(wildcat::MineType mineType);
  void OnExitedFromManipulatorState();
  void OnTransitionReady();

  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override;

 private:
  wc::Ref<wc::GameObject> _miningHolder;
  wc::Ref<MiningSystemActivationHandler> _miningSystemActivationHandler;
  wc::Ref<wildcat::DestructibleMinesController> _destructibleMinesController;
  wc::Ref<wildcat::Manipulator> _manipulator;
  wc::Ref<MiningCamera> _miningCamera;
  wc::Ref<HeadUpDisplay> _headUpDisplay;
  wc::Ref<MinesEntersObserver> _minesEntersObserver;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
  FuelsData* _fuelsData = nullptr;
  MinesData* _minesData = nullptr;
  ManipulatorUpgradeData* _manipulatorUpgradeData = nullptr;
  FuelData* _currentFuelData = nullptr;
  bool _isActivationProcess = false;
  wildcat::MineType _currentActivatedMineType = wildcat::MineType::Mine1;
  MiningMode _mode = MiningMode::driving;
  GoodsTable _collectedItemsWeights;
  std::map<wildcat::MineType, size_t> _destroyedBeforeVisit;
  wc::Subscription _exitedClicked, _transitionReady, _mineEntered;
};

}  // namespace wildcat
