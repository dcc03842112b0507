/*
 * Wires the arm's components together and runs its working cycle. Initialize hands the collision
 * observer, upgrade records and level tables to the components that need them and subscribes to
 * the mining system's two events. SystemActivated switches on the drill animation and the collider
 * and starts the lowering, whose callback gives control. SystemDeactivated takes control away at
 * once, quiets the components and starts the raising, whose callback raises
 * ManipulatorDeactivated. Components that are not set are skipped.
 */
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"

#include "engine/physics/Physics.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/MiningLogic/FuelDecreaseController.h"
#include "game/MiningLogic/ManipulatorLogic/BlockPartsDestroyer.h"
#include "game/MiningLogic/ManipulatorLogic/DrillAnimatorController.h"
#include "game/MiningLogic/ManipulatorLogic/DrillParticlesController.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorActivationHandler.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorBlockPartsCollisionsObserver.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorMovement.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorSizeController.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorToolsToggleController.h"
#include "game/MiningLogic/MiningSystemActivationHandler.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Manipulator);

void Manipulator::VisitFields(wc::FieldVisitor& v) {
  v("_manipulatorMovement", _manipulatorMovement);
  v("_blockPartsCollisionsObserver", _blockPartsCollisionsObserver);
  v("_drillParticlesController", _drillParticlesController);
  v("_blockPartsDestroyer", _blockPartsDestroyer);
  v("_manipulatorActivationHandler", _manipulatorActivationHandler);
  v("_drillAnimatorController", _drillAnimatorController);
  v("_fuelDecreaseController", _fuelDecreaseController);
  v("_manipulatorSizeController", _manipulatorSizeController);
  v("_manipulatorToolsToggleController", _manipulatorToolsToggleController);
  v("_manipulatorCollider", _manipulatorCollider);
}

void Manipulator::Awake() {
  // At rest the arm's collider is off: it comes on when lowering starts.
  SetManipulatorCollider(false);
}

void Manipulator::Initialize(JoystickHandler* joystickHandler,
                             MiningSystemActivationHandler* miningSystemActivationHandler,
                             ManipulatorUpgradeData* manipulatorUpgradeData, const UpgradesConfig* upgradesConfig) {
  if (_manipulatorMovement)
    _manipulatorMovement->Initialize(this, joystickHandler, _manipulatorToolsToggleController.get());
  if (_blockPartsCollisionsObserver) _blockPartsCollisionsObserver->Initialize();
  if (_drillParticlesController) _drillParticlesController->Initialize(_blockPartsCollisionsObserver.get());
  // Without upgrade data or config the destroyer gets no table, and its DamageTick then returns
  // without dealing damage. What is passed are addresses inside the caller's objects, which must
  // outlive their use here.
  if (_blockPartsDestroyer && manipulatorUpgradeData && upgradesConfig)
    _blockPartsDestroyer->Initialize(_blockPartsCollisionsObserver.get(), &manipulatorUpgradeData->ForceData,
                                     &upgradesConfig->DrillForceLevelsData);
  if (_fuelDecreaseController) _fuelDecreaseController->SetManipulator(this);
  if (_manipulatorSizeController && manipulatorUpgradeData && upgradesConfig)
    _manipulatorSizeController->Initialize(&manipulatorUpgradeData->SizeData, &upgradesConfig->DrillSizeLevelsData);
  _miningSystemActivationHandler = miningSystemActivationHandler;
  // Both are dropped before the null check, so Initialize with a null handler detaches the arm
  // from the former one.
  _systemActivated.Reset();
  _systemDeactivated.Reset();
  if (!miningSystemActivationHandler) return;
  _systemActivated = miningSystemActivationHandler->SystemActivated.Subscribe([this] { OnMiningSystemActivated(); });
  _systemDeactivated =
      miningSystemActivationHandler->SystemDeactivated.Subscribe([this] { OnMiningSystemDeactivated(); });
}

// Tied to enabling rather than to Initialize, so a disabled arm does not pass FuelRanOut on.
void Manipulator::OnEnable() {
  if (_fuelDecreaseController)
    _fuelRanOut = _fuelDecreaseController->FuelRanOut.Subscribe([this] { FuelRanOut.Invoke(); });
}

void Manipulator::OnDisable() { _fuelRanOut.Reset(); }

bool Manipulator::IsActivationProcess() const {
  return _manipulatorActivationHandler && _manipulatorActivationHandler->IsActivationProcess();
}

bool Manipulator::IsDrillActivated() const {
  return _manipulatorToolsToggleController && _manipulatorToolsToggleController->IsDrillActivated();
}

// A running motion decides first, and _canToControl tells only the resting states apart. Control
// is still false during lowering, so without this order a descending arm would count as Raised.
Manipulator::ArmState Manipulator::CurrentArmState() const {
  if (_manipulatorActivationHandler) {
    switch (_manipulatorActivationHandler->CurrentMotion()) {
      case ManipulatorActivationHandler::Motion::Lowering: return ArmState::Lowering;
      case ManipulatorActivationHandler::Motion::Raising: return ArmState::Raising;
      case ManipulatorActivationHandler::Motion::None: break;
    }
  }
  return _canToControl ? ArmState::Lowered : ArmState::Raised;
}

void Manipulator::SetManipulatorCollider(bool on) {
  if (_manipulatorCollider) _manipulatorCollider->SetEnabled(on);
}

void Manipulator::OnMiningSystemActivated() {
  // Listeners hear of it first, before this call switches on the drill and the collider or starts
  // the lowering.
  ManipulatorActivated.Invoke();
  if (_drillAnimatorController) _drillAnimatorController->SetActive(true);
  SetManipulatorCollider(true);
  // Control waits for the callback: until then the fuel controller, which asks for control, burns
  // nothing, although parts the drill touches on the way down can already wear.
  if (_manipulatorActivationHandler) _manipulatorActivationHandler->Activate([this] { _canToControl = true; });
}

void Manipulator::OnMiningSystemDeactivated() {
  // Withdrawn at the start of the raising, not at its end, so the arm cannot be steered or burn
  // fuel on its way up.
  _canToControl = false;
  SetManipulatorCollider(false);
  if (_manipulatorMovement) _manipulatorMovement->Stop();
  if (_drillAnimatorController) _drillAnimatorController->SetActive(false);
  // Forgets contacts from before the collider went off; left in the list, they would go on taking
  // hits while the drill is out.
  if (_blockPartsCollisionsObserver) _blockPartsCollisionsObserver->Clear();
  // Unlike ManipulatorActivated, which comes at the start of its motion, ManipulatorDeactivated
  // waits for the handler's callback.
  if (_manipulatorActivationHandler)
    _manipulatorActivationHandler->Deactivate([this] { ManipulatorDeactivated.Invoke(); });
}

}  // namespace wildcat
