// The gold works' pile: bars off the line slide onto one layer of slots, row by row, and after the
// last slot the next bar goes to the first again. Taking bars away does not free their slots.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "game/ItemsLogic/Gold.h"

#include <vector>

namespace wildcat {

class GoldKeeper : public wc::Component {
 public:
  // Slot (0, 0, 0): where the car drives to pick the bars up.
  wc::Transform* KeepPoint() const { return _collectedCashStartPoint.get(); }
  void AddGold(ProcessedGold& processedGold);
  // The next slot's world position; moves the next slot on.
  wc::Vec3 GetNextPosition();
  wc::IVec3 CurrentPosition() const { return _currentPosition; }
  // Bars handed to the pile that no car has taken yet.
  int BarsLying() const;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_cashSize", _cashSize);
    v("_collectorSize", _collectorSize);
    v("_collectedCashStartPoint", _collectedCashStartPoint);
  }
  void Awake() override;

 private:
  wc::Vec3 _cashSize{0};
  wc::IVec2 _collectorSize{0};
  wc::Ref<wc::Transform> _collectedCashStartPoint;
  wc::PerInstance<wc::IVec3> _currentPosition;
  wc::PerInstance<std::vector<wc::Ref<ProcessedGold>>> _bars;
};

}  // namespace wildcat
