// Shows a deposit's oil only while the arm is near it: once the fill is over, a system the arm is
// more than _distanceToShow above is switched off (its holder object hidden; the emitter keeps its
// particles and the solver rests), and shown again when the arm comes back down. An arm below the
// controller always counts as near.
//
// Data fields: "_oilSystemHolder" (the root of the fluid system), "_customFluidEmitter",
// "_distanceToShow" (height, metres). The manipulator comes from the deposit (Initialize).
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "game/FluidCustom/CustomFluidEmitter.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"

namespace wildcat {

class DisableOilSystemController : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override;
  void Initialize(Manipulator* manipulator) { _manipulator = manipulator; }
  void Update() override;
  bool IsHidden() const { return _isHiden; }

 private:
  wc::Ref<wc::GameObject> _oilSystemHolder;
  wc::Ref<CustomFluidEmitter> _customFluidEmitter;
  float _distanceToShow = 0;
  wc::PerInstance<wc::Ref<Manipulator>> _manipulator;
  wc::PerInstance<bool> _isHiden;
};

}  // namespace wildcat
