// A mine's fuel intake: a car that drives in with a barrel leaves it here.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/EnterLogic/EnterObserver.h"

namespace wildcat {

class FuelCollector : public wc::Component {
 public:
  // The delivered barrel's fuel.
  wc::Event<float> CollectedFuel;

  void VisitFields(wc::FieldVisitor& v) override { v("_collectTriggerObserver", _collectTriggerObserver); }
  void OnEnable() override;
  void OnDisable() override { _subscription.Reset(); }

 private:
  void OnTriggerEntered(wc::Collider& other);
  wc::Ref<TriggerObserver> _collectTriggerObserver;
  wc::Subscription _subscription;
};

}  // namespace wildcat
