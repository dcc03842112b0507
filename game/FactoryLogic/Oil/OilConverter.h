// Turns the units the intake took in into tank contents, one unit per conversion time, with smoke
// from the chimney (and the hum of the plant) exactly while units wait.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class OilCollector;
class FactoryOilKeeper;

class OilConverter : public wc::Component {
 public:
  void ActivateFactory();
  void DeactivateFactory();
  bool CheckAvailableOilToConvert() const { return _collectedOilCount > 0; }
  // Units received and not yet converted.
  int QueuedUnits() const { return _collectedOilCount; }
  // Units converted since the level was loaded.
  int ConvertedUnits() const { return _convertedUnits; }

  void VisitFields(wc::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override { _collectedSubscription.Reset(); }
  void Update() override;

 private:
  void OnOilCollected();

  wc::Ref<OilCollector> _oilCollector;
  wc::Ref<FactoryOilKeeper> _factoryOilKeeper;
  wc::Ref<wc::ParticleSystem> _smokeParticles;
  float _delayForConvert = 0;
  // The plant's running hum and its moving parts (a float "Working", 0 or 1), both optional.
  wc::Ref<wc::AudioSource> _workSound;
  wc::Ref<wc::Animator> _machineAnimator;

  wc::PerInstance<float> _currentDelayForConvert;
  wc::PerInstance<int> _collectedOilCount;
  wc::PerInstance<int> _convertedUnits;
  wc::Subscription _collectedSubscription;
};

}  // namespace wildcat
