/*
 * Switches the drill's animator and optional sound together and remembers the state for IsActive.
 */
#include "game/MiningLogic/ManipulatorLogic/DrillAnimatorController.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Animator.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(DrillAnimatorController);

void DrillAnimatorController::VisitFields(wc::FieldVisitor& v) {
  v("_animator", _animator);
  v.Optional("_drillSound", _drillSound);
}

void DrillAnimatorController::SetActive(bool on) {
  _isActive = on;
  if (_animator) _animator->SetEnabled(on);
  if (!_drillSound) return;
  // Switching on twice leaves a sound that is already playing alone instead of starting it over.
  if (on && !_drillSound->IsPlaying()) _drillSound->Play();
  if (!on) _drillSound->Stop();
}

}  // namespace wildcat
