// The jolt when the arm is switched on: the mining camera's rotation shakes for _shakeTime seconds
// with strength _shakeForce about each axis (vibrato 20, randomness 90, fading out), and the phone
// gives the warning buzz.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class MiningSystemActivationHandler;

class MiningCameraShaker : public wc::Component {
 public:
  static constexpr int kVibrato = 20;
  static constexpr float kRandomness = 90;

  void Initialize(MiningSystemActivationHandler* miningSystemActivationHandler);
  void Shake();

  void VisitFields(wc::FieldVisitor& v) override;

 private:
  wc::Ref<wc::Transform> _camera;
  float _shakeTime = 0;
  float _shakeForce = 0;
  wc::Ref<MiningSystemActivationHandler> _miningSystemActivationHandler;
  wc::Subscription _systemActivated;
};

}  // namespace wildcat
