/*
 * Turns weights into flying items: SpawnItems starts a routine per kind, and each routine calls
 * SpawnItem at intervals. A spawned item is listed until its Collected event removes it. The
 * active landing spots are read afresh for each item, so switching sides also affects a batch
 * already under way.
 */
#include "game/MinesLogic/ItemsSpawner.h"

#include "engine/core/Random.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(ItemsSpawner);

int ItemsSpawner::WeightOfOne(ItemType type) const {
  auto it = _weightsInOneItemTypes.find(type);
  return it == _weightsInOneItemTypes.end() ? 0 : it->second;
}

void ItemsSpawner::SpawnItems(const std::map<ItemType, int>& collectedItemsWeights) {
  for (auto [type, weight] : collectedItemsWeights) {
    if (weight == 0) continue;
    int one = WeightOfOne(type);
    if (one <= 0) continue;  // a kind this mine was not given a weight for cannot be spawned
    // At 10 per item, a weight of 25 makes 2 items; a weight of 7 makes none.
    RunRoutine(SpawnRoutine(type, weight / one));
  }
}

wc::Routine ItemsSpawner::SpawnRoutine(ItemType type, int count) {
  co_await wc::WaitSeconds{_delayBeforeSpawn};
  for (int i = 0; i < count; ++i) {
    SpawnItem(type);
    co_await wc::WaitSeconds{_delayBetweenSpawning};
  }
}

void ItemsSpawner::SpawnItem(ItemType type) {
  auto prefab = _itemsPrefabs.find(type);
  if (prefab == _itemsPrefabs.end() || !prefab->second) return;
  wc::GameObject* object = prefab->second.Instantiate();
  if (!object) return;
  ICollectableItem* item = object->GetComponent<ICollectableItem>();
  if (!item) return;
  // Creates the item's record before the flight, so Item() is set by the time it can be collected.
  item->SetWeight(WeightOfOne(type));
  wc::Vec3 start = _startDropSpawnPoint ? _startDropSpawnPoint->position() : transform().position();
  item->transform().SetPosition(start);

  std::vector<TargetDropPoint*> active;
  for (auto& p : _targetDropPoints)
    if (p && p->gameObject().activeInHierarchy()) active.push_back(p.get());
  // With no active spot the item lands around its starting point.
  wc::Vec3 target = start;
  if (!active.empty()) target = active[size_t(wc::Random::Range(0, int(active.size())))]->transform().position();
  float u = wc::Random::Range(-1.0f, 1.0f);
  float v = wc::Random::Range(-1.0f, 1.0f);
  // Scatters by up to 1 on x and z: spot (4, 0, 2) with u 0.5 and v -1 gives (4.5, 0, 1).
  item->Move(target + wc::Vec3(u, 0, v));

  Spawned entry;
  entry.item = item;
  entry.collected = item->Collected.Subscribe([this](ICollectableItem* who) { OnItemCollected(who); });
  _spawnedItems.push_back(std::move(entry));
}

void ItemsSpawner::OnItemCollected(ICollectableItem* item) {
  std::erase_if(_spawnedItems, [item](const Spawned& s) { return s.item.get() == item; });
}

std::vector<ICollectableItem*> ItemsSpawner::SpawnedItems() const {
  std::vector<ICollectableItem*> out;
  out.reserve(_spawnedItems.size());
  // Items destroyed without being collected leave an empty reference, which is skipped.
  for (auto& s : _spawnedItems)
    if (auto* i = s.item.get()) out.push_back(i);
  return out;
}

// Switches spots off but none on, so changing sides needs ActivateAllSides first.
void ItemsSpawner::ActivateOneSide(SideType side) {
  for (auto& p : _targetDropPoints)
    if (p && p->SideType() != side) p->gameObject().SetActive(false);
}

void ItemsSpawner::ActivateAllSides() {
  for (auto& p : _targetDropPoints)
    if (p) p->gameObject().SetActive(true);
}

}  // namespace wildcat
