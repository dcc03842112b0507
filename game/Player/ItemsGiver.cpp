/*
 * Takes goods out of the inventory given to Initialize and creates a view from the template mapped
 * to their kind.
 */
#include "game/Player/ItemsGiver.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ItemsGiver);

bool ItemsGiver::CheckItemExist(ItemType itemType) const {
  return _inventoryData && _inventoryData->GetItemWeight(itemType) > 0;
}

wc::Transform* ItemsGiver::GiveItem(ItemType itemType, int value) {
  if (!CheckItemExist(itemType)) return nullptr;
  // The amount leaves even if no view can be made, so a null result may still follow a removal.
  _inventoryData->RemoveItem(itemType, value);
  auto it = _itemsViewPrefabs.find(itemType);
  if (it == _itemsViewPrefabs.end() || !it->second) return nullptr;
  wc::GameObject* proto = it->second.RootObject();
  wc::Vec3 at = _givePoint ? _givePoint->position() : transform().position();
  wc::GameObject* view = it->second.Instantiate(at, proto->transform().rotation());
  return view ? &view->transform() : nullptr;
}

}  // namespace wildcat
