// Takes out of a freshly created mine interior what is gone for good: parts switched off on the
// template, parts and deposits the progress lists as destroyed. It works on the interior's own
// lists (not copies), so what it removes is gone from the interior too.
#pragma once

#include "engine/scene/Ref.h"
#include "game/Data/Mines/MineData.h"
#include "game/FluidCustom/OilDeposit.h"
#include "game/MiningLogic/Ground/GroundBlockPart.h"

#include <functional>
#include <vector>

namespace wildcat {

class DestructibleMineLoader : public wc::Component {
 public:
  // In this order: parts disabled on start, then parts whose id is stored, then deposits whose id
  // is stored, each destroyed and removed without disturbing the order of the rest; then
  // `onMineLoaded`. Stored ids that match nothing are ignored.
  void Initialize(std::vector<wc::Ref<GroundBlockPart>>& groundBlockParts, std::vector<wc::Ref<OilDeposit>>& oilDeposits,
                  const MineData& mineData, const std::function<void()>& onMineLoaded);

 private:
  std::vector<wc::Ref<GroundBlockPart>>* _groundBlockParts = nullptr;
  std::vector<wc::Ref<OilDeposit>>* _oilDeposits = nullptr;
};

}  // namespace wildcat
