// The car's barrel carrier: it takes a barrel from a fuel station it drives through (one at a
// time) and carries it on the bed until a mine's fuel intake takes it.
#pragma once

#include "engine/scene/Ref.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/FuelStationLogic/Barrel.h"

namespace wildcat {

class FuelHolder : public wc::Component {
 public:
  bool ExistFuel() const { return bool(_currentBarrel); }
  Barrel* CurrentBarrel() const { return _currentBarrel.get(); }
  // The carried barrel; the holder is empty afterwards.
  Barrel* GetBarrel();

  void VisitFields(wc::FieldVisitor& v) override {
    v("_barrelHolderPoint", _barrelHolderPoint);
    v("_triggerObserver", _triggerObserver);
  }
  void OnEnable() override;
  void OnDisable() override { _subscription.Reset(); }

 private:
  void OnTriggerEntered(wc::Collider& other);

  wc::Ref<wc::Transform> _barrelHolderPoint;
  wc::Ref<TriggerObserver> _triggerObserver;
  wc::Ref<Barrel> _currentBarrel;
  wc::Subscription _subscription;
};

}  // namespace wildcat
