/*
 * Checks every frame whether the drill is out and touching a part, and starts or stops the effect
 * only when its state must change. _isEffectEnable holds the last command given, and the timer
 * bridges short losses of contact so that the dust does not flicker.
 */
#include "game/MiningLogic/ManipulatorLogic/DrillParticlesController.h"

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorBlockPartsCollisionsObserver.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorToolsToggleController.h"

namespace wildcat {

WC_REGISTER_COMPONENT(DrillParticlesController);

void DrillParticlesController::VisitFields(wc::FieldVisitor& v) {
  v("_manipulatorToolsToggleController", _manipulatorToolsToggleController);
  v("_timeToDeactivateAfterLastDrillCollision", _timeToDeactivateAfterLastDrillCollision);
  v("_particlesEffect", _particlesEffect);
}

void DrillParticlesController::Initialize(ManipulatorBlockPartsCollisionsObserver* blockPartsCollisionsObserver) {
  _blockPartsCollisionsObserver = blockPartsCollisionsObserver;
  // Stopping here makes the effect agree with the cleared flag, whatever it was doing before.
  if (_particlesEffect) _particlesEffect->Stop();
  _isEffectEnable = false;
}

void DrillParticlesController::Update() {
  bool drilling = _manipulatorToolsToggleController && _manipulatorToolsToggleController->IsDrillActivated() &&
                  _blockPartsCollisionsObserver && !_blockPartsCollisionsObserver->CollisionedBlockParts().empty();
  if (drilling) {
    // Each frame of contact restarts the count: with a limit of 0.5 s, touching again after 0.4 s
    // gives the full 0.5 s anew.
    _currentTimeToDeactivate = 0;
    if (!_isEffectEnable) {
      if (_particlesEffect) _particlesEffect->Play();
      _isEffectEnable = true;
    }
    return;
  }
  _currentTimeToDeactivate += wc::Time::DeltaTime();
  if (_isEffectEnable && _currentTimeToDeactivate >= _timeToDeactivateAfterLastDrillCollision) {
    if (_particlesEffect) _particlesEffect->Stop();
    _isEffectEnable = false;
  }
}

}  // namespace wildcat
