// The drilling dust: it starts as soon as the drill is out and touching ground, and keeps running
// for _timeToDeactivateAfterLastDrillCollision after the last contact.
#pragma once

#include "engine/scene/Ref.h"

namespace wc {
class ParticleSystem;
}

namespace wildcat {

class ManipulatorToolsToggleController;
class ManipulatorBlockPartsCollisionsObserver;

class DrillParticlesController : public wc::Component {
 public:
  void Initialize(ManipulatorBlockPartsCollisionsObserver* blockPartsCollisionsObserver);
  bool IsEffectEnabled() const { return _isEffectEnable; }

  void VisitFields(wc::FieldVisitor& v) override;
  void Update() override;

 private:
  wc::Ref<ManipulatorToolsToggleController> _manipulatorToolsToggleController;
  wc::Ref<ManipulatorBlockPartsCollisionsObserver> _blockPartsCollisionsObserver;
  float _timeToDeactivateAfterLastDrillCollision = 0;
  wc::Ref<wc::ParticleSystem> _particlesEffect;
  bool _isEffectEnable = false;
  float _currentTimeToDeactivate = 0;
};

}  // namespace wildcat
