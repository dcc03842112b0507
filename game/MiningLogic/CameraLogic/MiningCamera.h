// The camera of the mining scene; it renders while the level camera is off (mining mode).
#pragma once

#include "engine/scene/Ref.h"

namespace wildcat {

class MiningCameraShaker;
class MiningSystemActivationHandler;

class MiningCamera : public wc::Component {
 public:
  void Initialize(MiningSystemActivationHandler* miningSystemActivationHandler);
  MiningCameraShaker* Shaker() const { return _miningCameraShaker.get(); }

  void VisitFields(wc::FieldVisitor& v) override;

 private:
  wc::Ref<MiningCameraShaker> _miningCameraShaker;
};

}  // namespace wildcat
