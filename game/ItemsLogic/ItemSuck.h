// The suck that the three goods share: the view turns to the point and squeezes, the item flies
// in and shrinks away; then the caller's callback, Collected, and the item's destruction.
#pragma once

#include "game/ItemsLogic/ICollectableItem.h"

namespace wc {
class Component;
}

namespace wildcat {

// `self` is the item's component (its object is destroyed at the end); the collider must already
// be off.
void SuckItem(wc::Component& self, ICollectableItem& item, wc::Transform* view, wc::Vec3 suckPointPosition,
              std::function<void()> callback);

}  // namespace wildcat
