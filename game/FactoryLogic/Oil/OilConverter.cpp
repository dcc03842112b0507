/*
 * Queues units announced by the oil collector and feeds them to the tank one at a time on a timer.
 * The first unit into an empty queue starts smoke, sound and animator; the conversion that empties
 * the queue stops them.
 */
#include "game/FactoryLogic/Oil/OilConverter.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeRegistry.h"
#include "game/FactoryLogic/Oil/FactoryOilKeeper.h"
#include "game/FactoryLogic/Oil/OilCollector.h"

namespace wildcat {

WC_REGISTER_COMPONENT(OilConverter);

void OilConverter::VisitFields(wc::FieldVisitor& v) {
  v("_oilCollector", _oilCollector);
  v("_factoryOilKeeper", _factoryOilKeeper);
  v("_smokeParticles", _smokeParticles);
  v("_delayForConvert", _delayForConvert);
  v.Optional("_workSound", _workSound);
  v.Optional("_machineAnimator", _machineAnimator);
}

void OilConverter::OnEnable() {
  if (_oilCollector) _collectedSubscription = _oilCollector->OilCollected.Subscribe([this] { OnOilCollected(); });
}

void OilConverter::ActivateFactory() {
  if (_smokeParticles) _smokeParticles->Play();
  if (_workSound && !_workSound->IsPlaying()) _workSound->Play();
  if (_machineAnimator) _machineAnimator->SetFloat("Working", 1);
}

void OilConverter::DeactivateFactory() {
  if (_smokeParticles) _smokeParticles->Stop();
  if (_workSound) _workSound->Stop();
  if (_machineAnimator) _machineAnimator->SetFloat("Working", 0);
}

void OilConverter::OnOilCollected() {
  // Must be tested before the increment, or the first unit would not be seen as entering an empty
  // queue.
  if (_collectedOilCount <= 0) ActivateFactory();
  _collectedOilCount = _collectedOilCount + 1;
}

void OilConverter::Update() {
  if (_collectedOilCount <= 0) return;
  _currentDelayForConvert = _currentDelayForConvert + wc::Time::DeltaTime();
  if (_currentDelayForConvert < _delayForConvert) return;
  // Restarts from 0, so a long frame converts one unit at most. After a drain the timer stays at 0
  // and the next unit waits a full delay.
  _currentDelayForConvert = 0;
  if (_factoryOilKeeper) _factoryOilKeeper->AddOil();
  _convertedUnits = _convertedUnits + 1;
  _collectedOilCount = _collectedOilCount - 1;
  // Checked after the decrement, so the last unit stops the machines in the frame that converts
  // it.
  if (_collectedOilCount <= 0) DeactivateFactory();
}

}  // namespace wildcat
