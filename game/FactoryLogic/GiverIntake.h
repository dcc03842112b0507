// What the factories' intakes and the gold clients share: the one-giver rule of an intake zone and
// the flight of a handed-over good to where it lands.
#pragma once

#include "engine/scene/Ref.h"
#include "game/Data/Inventory/Item.h"

#include <functional>
#include <vector>

namespace wildcat {

class ItemsGiver;

// The zone serves one giver: the one that entered last. Any giver leaving clears it, whichever it
// was, so with two cars in the zone the first to leave stops the intake for both.
class GiverSlot {
 public:
  void Entered(wc::Collider& other);
  void Exited(wc::Collider& other);
  ItemsGiver* Giver() const { return _giver.get(); }

 private:
  wc::Ref<ItemsGiver> _giver;
};

// Asks the giver for `count` weight of `type` when it holds any and returns the view it handed
// over, or null (nothing held, or no view made).
wc::Transform* TakeFromGiver(ItemsGiver& giver, ItemType type, int count);

// Flies `view` along the raised curve to `target` in `seconds`, facing along the way, then calls
// `landed` with it (when the view still exists).
void FlyAlongCurve(wc::Transform& view, wc::Vec3 target, float flyHeight, int countOfTrajectoryPoints, float seconds,
                   std::function<void(wc::Transform&)> landed);

// One of the landing points, uniformly at random; the fallback when there is none.
wc::Vec3 RandomPoint(const std::vector<wc::Ref<wc::Transform>>& points, wc::Vec3 fallback);

}  // namespace wildcat
