// A pocket of oil inside a mine interior. For now it is what the interior and its saves need: its
// identity within the interior, the goods that emptying it yields, and the event that it was
// sucked empty. The fluid itself, the walls that hold it and the sucking grow here later.
//
// Data fields: "_id" (int, numbered while the interior template is prepared) and "_itemsWeights"
// (a table of good to weight, e.g. {"Oil": 30, "RawGold": 5}).
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/FluidCustom/GoodsTable.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"

namespace wildcat {

class OilDeposit : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override {
    v("_id", _id);
    v("_itemsWeights", _itemsWeights);
  }

  int Id() const { return _id; }
  const GoodsTable& ItemsWeights() const { return _itemsWeights; }
  // Called by the interior once it has loaded.
  void Initialize(Manipulator* manipulator) { _manipulator = manipulator; }
  Manipulator* GetManipulator() const { return _manipulator.get(); }

  // Raised once, when the last of its fluid has been sucked away.
  wc::Event<OilDeposit*> AllParticlesSucked;

  // Template preparation only.
  void SetId(int id) { _id = id; }
  void SetItemsWeights(GoodsTable items) { _itemsWeights = std::move(items); }

 private:
  int32_t _id = 0;
  GoodsTable _itemsWeights;
  wc::Ref<Manipulator> _manipulator;
};

}  // namespace wildcat
