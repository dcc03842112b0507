// A pocket of oil inside a mine interior: its identity within the interior, the goods that
// emptying it yields, and the event that it was sucked empty. The pump docks at its bottom point
// and has it sucked out. Until the pocket holds a simulated fluid, sucking drains its liquid
// surfaces (their "_HeightNormalValue" down to 0) over _drainTime; then AllParticlesSucked is raised
// and the deposit's object is destroyed. The walls that hold a fluid grow here later.
//
// Data fields: "_id" (int, numbered while the interior template is prepared), "_itemsWeights"
// (a table of good to weight, e.g. {"Oil": 30, "RawGold": 5}), optional "_bottomPoint" (the pump's
// docking point; without one, the bottom middle of the deposit's own collider) and "_drainTime"
// (seconds, 2.5).
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "game/FluidCustom/GoodsTable.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"

namespace wildcat {

class OilDeposit : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override;

  int Id() const { return _id; }
  const GoodsTable& ItemsWeights() const { return _itemsWeights; }
  // Called by the interior once it has loaded.
  void Initialize(Manipulator* manipulator) { _manipulator = manipulator; }
  Manipulator* GetManipulator() const { return _manipulator.get(); }

  // Where the pump's intake docks, in the world.
  wc::Vec3 OilBottomPosition() const;
  // The pump has docked: the deposit stops catching the tool head and empties towards the intake.
  void SuckOut(wc::Transform* suckTargetPoint);
  bool IsSucking() const { return _isSucking; }

  // Raised once, when the last of its fluid has been sucked away.
  wc::Event<OilDeposit*> AllParticlesSucked;

  // Template preparation only.
  void SetId(int id) { _id = id; }
  void SetItemsWeights(GoodsTable items) { _itemsWeights = std::move(items); }

 private:
  void OnSucked();

  int32_t _id = 0;
  GoodsTable _itemsWeights;
  wc::Ref<wc::Transform> _bottomPoint;
  float _drainTime = 2.5f;
  wc::Ref<Manipulator> _manipulator;
  wc::Ref<wc::Transform> _suckTargetPoint;
  bool _isSucking = false;
  wc::TweenHandle _drain;
};

}  // namespace wildcat
