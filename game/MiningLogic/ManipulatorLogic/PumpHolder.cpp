#include "game/MiningLogic/ManipulatorLogic/PumpHolder.h"

#include "engine/scene/TypeRegistry.h"
#include "game/FluidCustom/OilDeposit.h"

namespace wildcat {

WC_REGISTER_COMPONENT(PumpHolder);

void PumpHolder::VisitFields(wc::FieldVisitor& v) { v("_suckTargetPoint", _suckTargetPoint); }

void PumpHolder::Initialize(OilDeposit* oilDeposit) {
  _oilDeposit = oilDeposit;
  _allParticlesSucked.Reset();
  if (!oilDeposit) return;
  // Subscribed before the suck starts, so a deposit that empties at once is still heard (after
  // the mine interior, which subscribed when it loaded).
  _allParticlesSucked = oilDeposit->AllParticlesSucked.Subscribe([this](OilDeposit*) {
    _allParticlesSucked.Reset();
    AllFluidSucked.Invoke();
  });
  oilDeposit->SuckOut(_suckTargetPoint.get());
}

}  // namespace wildcat
