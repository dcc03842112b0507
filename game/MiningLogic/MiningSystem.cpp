/*
 * Moves mining mode round the cycle driving, entering, mining, leaving, with each handler acting
 * only from the mode it expects. OnMineEntered and OnExitedFromManipulatorState begin a change,
 * and OnTransitionReady completes it. Construct and LoadProgress have to run before Start, which
 * passes the control panel, the upgrade data and the config on to the arm.
 */
#include "game/MiningLogic/MiningSystem.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MinesLogic/MinesEntersObserver.h"
#include "game/MiningLogic/CameraLogic/MiningCamera.h"
#include "game/MiningLogic/FuelDecreaseController.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorSizeController.h"
#include "game/MiningLogic/MiningSystemActivationHandler.h"
#include "game/UI/HUD/HeadUpDisplay.h"

namespace wildcat {

WC_REGISTER_COMPONENT(MiningSystem);

void MiningSystem::VisitFields(wc::FieldVisitor& v) {
  v.Optional("_miningHolder", _miningHolder);
  v.Optional("_miningSystemActivationHandler", _miningSystemActivationHandler);
  v.Optional("_destructibleMinesController", _destructibleMinesController);
  v.Optional("_manipulator", _manipulator);
  v.Optional("_miningCamera", _miningCamera);
}

// Each source may be null; its subscription then stays empty, and that step happens only if the
// public handler is called directly.
void MiningSystem::Construct(HeadUpDisplay* headUpDisplay, MinesEntersObserver* minesEntersObserver,
                             std::shared_ptr<UpgradesConfig> upgradesConfig) {
  _headUpDisplay = headUpDisplay;
  _minesEntersObserver = minesEntersObserver;
  _upgradesConfig = std::move(upgradesConfig);
  if (headUpDisplay && headUpDisplay->ControlPanelUI())
    _exitedClicked =
        headUpDisplay->ControlPanelUI()->ExitedClicked.Subscribe([this] { OnExitedFromManipulatorState(); });
  if (headUpDisplay && headUpDisplay->TransitionPanel())
    _transitionReady = headUpDisplay->TransitionPanel()->TransitionReady.Subscribe([this] { OnTransitionReady(); });
  if (minesEntersObserver)
    _mineEntered = minesEntersObserver->MineEntered.Subscribe([this](wildcat::MineType t) { OnMineEntered(t); });
}

// Keeps pointers into the progress, not copies, so the progress object must outlive their use
// here.
void MiningSystem::LoadProgress(PlayerProgress& progress) {
  _fuelsData = &progress.FuelsData;
  _minesData = &progress.MinesData;
  _manipulatorUpgradeData = &progress.UpgradeLevelsData.ManipulatorUpgradeData;
}

void MiningSystem::Start() {
  ControlPanelUI* controlPanelUI = _headUpDisplay ? _headUpDisplay->ControlPanelUI() : nullptr;
  if (_miningSystemActivationHandler) _miningSystemActivationHandler->Initialize(controlPanelUI);
  if (_manipulator)
    _manipulator->Initialize(controlPanelUI ? controlPanelUI->JoystickHandler() : nullptr,
                             _miningSystemActivationHandler.get(), _manipulatorUpgradeData, _upgradesConfig.get());
  if (_miningCamera) _miningCamera->Initialize(_miningSystemActivationHandler.get());
  // Matches the initial driving mode: the mining scene stays hidden until the first covered moment
  // of an entry.
  if (_miningHolder) _miningHolder->SetActive(false);
}

// Subtracts the destroyed count stored at the start of the visit from the present one: 12 stored
// and 15 now gives 3. The stored count stays after the visit, so the result holds until the next
// entry. A mine not yet visited gives 0.
int MiningSystem::BrokenDuringVisit(wildcat::MineType mineType) const {
  auto before = _destroyedBeforeVisit.find(mineType);
  if (!_minesData || before == _destroyedBeforeVisit.end()) return 0;
  for (const MineData& m : _minesData->MineDatas)
    if (m.MineType == mineType) return int(m.DestroyedGroundBlocksIds.size() - before->second);
  return 0;
}

void MiningSystem::OnMineEntered(wildcat::MineType mineType) {
  if (_mode != MiningMode::driving || !_fuelsData) return;
  _currentActivatedMineType = mineType;
  _currentFuelData = &_fuelsData->GetFuelData(mineType);
  // The arm's fuel controller gets this mine's record now, before mining mode can begin.
  if (_manipulator && _manipulator->GetFuelDecreaseController())
    _manipulator->GetFuelDecreaseController()->SetFuelData(_currentFuelData);
  // The flag and the mode are set before the event, so a listener reads the entering mode, and a
  // transition that became ready at once would still be accepted.
  _isActivationProcess = true;
  _mode = MiningMode::entering;
  ActivationStarted.Invoke();
}

void MiningSystem::OnExitedFromManipulatorState() {
  if (_mode != MiningMode::mining) return;
  _isActivationProcess = false;
  _mode = MiningMode::leaving;
  // Raised last for the same reason as on entry: OnTransitionReady needs both the cleared flag and
  // the leaving mode.
  DeactivationStarted.Invoke();
}

void MiningSystem::OnTransitionReady() {
  // One event serves both directions, so the flag and the mode decide which change to complete. If
  // it fires while driving or mining, neither branch matches and nothing happens.
  if (_isActivationProcess && _mode == MiningMode::entering) {
    if (_minesData)
      _destroyedBeforeVisit[_currentActivatedMineType] =
          _minesData->GetData(_currentActivatedMineType).DestroyedGroundBlocksIds.size();
    // The holder is shown before the arm is sized and Activated goes out, so listeners find the
    // mining scene already active.
    if (_miningHolder) _miningHolder->SetActive(true);
    if (_manipulator && _manipulator->SizeController()) _manipulator->SizeController()->InitializeSize();
    _mode = MiningMode::mining;
    Activated.Invoke();
  } else if (!_isActivationProcess && _mode == MiningMode::leaving) {
    if (_miningHolder) _miningHolder->SetActive(false);
    _mode = MiningMode::driving;
    Deactivated.Invoke();
    // Saving comes after Deactivated, so whatever its listeners change in the progress is part of
    // the save.
    if (auto* save = AllServices::Container().Single<ISaveLoadService>()) save->SaveProgress();
  }
}

}  // namespace wildcat
