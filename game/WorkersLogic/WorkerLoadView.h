// What the worker shows of his load: the oil level in the can on his back, over his capacity.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Ref.h"
#include "game/Data/Inventory/InventoryData.h"


namespace wildcat {

class WorkerLoadView : public wc::Component {
 public:
  // The material property the can's liquid shader fills to, as on the car's tank.
  static constexpr const char* HeightNormalValue = "_HeightNormalValue";
  void Initialize(InventoryData& inventory);
  void VisitFields(wc::FieldVisitor& v) override { v("_oilCan", _oilCan); }
  float OilLevel() const { return _level; }
  void OnDestroy() override { _changed.Reset(); }

 private:
  void Refresh();

  wc::Ref<wc::MeshRenderer> _oilCan;
  wc::PerInstance<float> _level;
  wc::PerInstance<InventoryData*> _inventory;
  wc::Subscription _changed;
};

}  // namespace wildcat
