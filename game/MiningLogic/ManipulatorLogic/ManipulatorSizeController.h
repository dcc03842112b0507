// The drill's size follows the size upgrade: the drill is drawn at the level's factor and its
// capsule's centre, height and radius are that factor times what they were when initialised. A
// level bought while mining shows at the next entry into mining mode (InitializeSize).
#pragma once

#include "engine/scene/Ref.h"
#include "game/Data/UpgradeLogic/UpgradeData.h"
#include "game/StaticData/ValuePriceData.h"

namespace wc {
class CapsuleCollider;
}

namespace wildcat {

class ManipulatorSizeController : public wc::Component {
 public:
  void Initialize(UpgradeData* upgradeSizeData, const ValuePriceData* sizeLevelsData);
  void InitializeSize();
  float CurrentScaleFactor() const { return _currentScaleFactor; }

  void VisitFields(wc::FieldVisitor& v) override;

 private:
  wc::Ref<wc::Transform> _drillTransform;
  wc::Ref<wc::CapsuleCollider> _drillCollider;
  UpgradeData* _upgradeSizeData = nullptr;
  const ValuePriceData* _sizeLevelsData = nullptr;
  float _currentScaleFactor = 1;
  wc::Vec3 _startCenterOfCollider{0};
  float _startHeightOfCollider = 0;
  float _startRadiusOfCollider = 0;
};

}  // namespace wildcat
