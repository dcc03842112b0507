// The pump tool: docked at a deposit, it has the deposit suck its contents out towards the intake
// point and says when the deposit is empty.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class OilDeposit;

class PumpHolder : public wc::Component {
 public:
  void Initialize(OilDeposit* oilDeposit);
  wc::Transform* SuckTargetPoint() const { return _suckTargetPoint.get(); }
  OilDeposit* CurrentDeposit() const { return _oilDeposit.get(); }
  wc::Event<> AllFluidSucked;

  void VisitFields(wc::FieldVisitor& v) override;

 private:
  wc::Ref<wc::Transform> _suckTargetPoint;
  wc::Ref<OilDeposit> _oilDeposit;
  wc::Subscription _allParticlesSucked;
};

}  // namespace wildcat
