// The arm the player drives inside a mine. The mining system's working switch lowers it into the
// ground (it then answers the drag area, burns fuel while drilling and wears down the parts its
// drill touches) and raises it back. Its parts are the components named below, on the arm and its
// children; Initialize hands them their collaborators once, when the mining system starts.
//
// Lowering: ManipulatorActivated, the drill spins and the arm's collider comes on, then the arm
// moves to its working point and only then becomes controllable. Raising: control, the collider,
// the velocity, the spin and the contact list go at once, then the arm returns to its rest pose and
// raises ManipulatorDeactivated. The tool in use is left as it is.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Data/UpgradeLogic/UpgradeData.h"

namespace wc {
class Collider;
}

namespace wildcat {

class JoystickHandler;
class MiningSystemActivationHandler;
class UpgradesConfig;
class ManipulatorMovement;
class ManipulatorBlockPartsCollisionsObserver;
class DrillParticlesController;
class BlockPartsDestroyer;
class ManipulatorActivationHandler;
class DrillAnimatorController;
class FuelDecreaseController;
class ManipulatorSizeController;
class ManipulatorToolsToggleController;

class Manipulator : public wc::Component {
 public:
  // The arm as the state dump and the HUD see it.
  enum class ArmState { Raised, Lowering, Lowered, Raising };

  void Initialize(JoystickHandler* joystickHandler, MiningSystemActivationHandler* miningSystemActivationHandler,
                  ManipulatorUpgradeData* manipulatorUpgradeData, const UpgradesConfig* upgradesConfig);

  bool CanToControl() const { return _canToControl; }
  bool IsActivationProcess() const;
  ArmState CurrentArmState() const;
  bool IsDrillActivated() const;

  wc::Event<> ManipulatorActivated, ManipulatorDeactivated, FuelRanOut;

  ManipulatorMovement* Movement() const { return _manipulatorMovement.get(); }
  ManipulatorBlockPartsCollisionsObserver* BlockPartsCollisionsObserver() const {
    return _blockPartsCollisionsObserver.get();
  }
  FuelDecreaseController* GetFuelDecreaseController() const { return _fuelDecreaseController.get(); }
  ManipulatorSizeController* SizeController() const { return _manipulatorSizeController.get(); }
  ManipulatorToolsToggleController* ToolsToggleController() const { return _manipulatorToolsToggleController.get(); }
  ManipulatorActivationHandler* ActivationHandler() const { return _manipulatorActivationHandler.get(); }
  DrillParticlesController* ParticlesController() const { return _drillParticlesController.get(); }
  DrillAnimatorController* AnimatorController() const { return _drillAnimatorController.get(); }
  wc::Collider* ManipulatorCollider() const { return _manipulatorCollider.get(); }

  void VisitFields(wc::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnMiningSystemActivated();
  void OnMiningSystemDeactivated();
  void SetManipulatorCollider(bool on);

  wc::Ref<ManipulatorMovement> _manipulatorMovement;
  wc::Ref<ManipulatorBlockPartsCollisionsObserver> _blockPartsCollisionsObserver;
  wc::Ref<DrillParticlesController> _drillParticlesController;
  wc::Ref<BlockPartsDestroyer> _blockPartsDestroyer;
  wc::Ref<ManipulatorActivationHandler> _manipulatorActivationHandler;
  wc::Ref<DrillAnimatorController> _drillAnimatorController;
  wc::Ref<FuelDecreaseController> _fuelDecreaseController;
  wc::Ref<ManipulatorSizeController> _manipulatorSizeController;
  wc::Ref<ManipulatorToolsToggleController> _manipulatorToolsToggleController;
  wc::Ref<wc::Collider> _manipulatorCollider;
  wc::Ref<MiningSystemActivationHandler> _miningSystemActivationHandler;
  bool _canToControl = false;
  wc::Subscription _systemActivated, _systemDeactivated, _fuelRanOut;
};

}  // namespace wildcat
