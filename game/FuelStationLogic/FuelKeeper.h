// Whether the station has a barrel ready: it shows the standing barrel and opens the giver's
// collider only then, so a passing car can only touch the giver while there is something to take.
#pragma once

#include "engine/core/Event.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class FuelGenerator;
class FuelGiver;

class FuelKeeper : public wc::Component {
 public:
  bool FuelExist() const { return _isFuelExist; }

  void VisitFields(wc::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override { _subscriptions.Clear(); }

 private:
  void OnGenerated();
  void OnFuelGave();

  wc::Ref<FuelGenerator> _fuelGenerator;
  wc::Ref<FuelGiver> _fuelGiver;
  wc::Ref<wc::Collider> _giverCollider;
  wc::Ref<wc::GameObject> _barrelView;
  bool _isFuelExist = false;
  wc::SubscriptionSet _subscriptions;
};

}  // namespace wildcat
