#include "game/DestructibleMines/DestructibleMineLoader.h"

#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"

#include <unordered_set>

namespace wildcat {

WC_REGISTER_COMPONENT(DestructibleMineLoader);

namespace {

// Destroys and removes every element `gone` picks, keeping the others in their order. One pass:
// a mine can list well over a thousand broken parts, and erasing them one by one would move the
// rest of the list each time.
template <class T, class Pred>
void RemoveAndDestroy(std::vector<wc::Ref<T>>& list, Pred gone) {
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    T* item = list[i].get();
    if (!item || gone(*item)) {
      if (item) wc::Destroy(item->gameObject());
      continue;
    }
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.resize(kept);
}

std::unordered_set<int> IdSet(const std::vector<int32_t>& ids) { return {ids.begin(), ids.end()}; }

}  // namespace

void DestructibleMineLoader::Initialize(std::vector<wc::Ref<GroundBlockPart>>& groundBlockParts,
                                        std::vector<wc::Ref<OilDeposit>>& oilDeposits, const MineData& mineData,
                                        const std::function<void()>& onMineLoaded) {
  _groundBlockParts = &groundBlockParts;
  _oilDeposits = &oilDeposits;
  RemoveAndDestroy(*_groundBlockParts, [](const GroundBlockPart& p) { return p.IsDisableOnStart(); });
  auto destroyedParts = IdSet(mineData.DestroyedGroundBlocksIds);
  RemoveAndDestroy(*_groundBlockParts, [&](const GroundBlockPart& p) { return destroyedParts.count(p.Id()) > 0; });
  auto destroyedDeposits = IdSet(mineData.DestroyedOilDepositsIds);
  RemoveAndDestroy(*_oilDeposits, [&](const OilDeposit& d) { return destroyedDeposits.count(d.Id()) > 0; });
  if (onMineLoaded) onMineLoaded();
}

}  // namespace wildcat
