// Throws a mining visit's goods out of the mine's mouth: per kind of good, one item per fixed
// weight, one after another, each flying to a random active landing spot. The kinds run side by
// side, so oil drops and gold come out in turns.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"
#include "game/Data/Inventory/Item.h"
#include "game/ItemsLogic/ICollectableItem.h"
#include "game/MinesLogic/TargetDropPoint.h"

#include <map>
#include <vector>

namespace wildcat {

class ItemsSpawner : public wc::Component {
 public:
  // Weight below one item's weight makes no item and is lost, as is the remainder of each kind.
  void SpawnItems(const std::map<ItemType, int>& collectedItemsWeights);
  // Only the landing spots of `side` stay in use (the others are switched off).
  void ActivateOneSide(SideType side);
  void ActivateAllSides();
  // Spawned and not yet collected, in spawning order.
  std::vector<ICollectableItem*> SpawnedItems() const;
  int WeightOfOne(ItemType type) const;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_delayBeforeSpawn", _delayBeforeSpawn);
    v("_delayBetweenSpawning", _delayBetweenSpawning);
    v("_weightsInOneItemTypes", _weightsInOneItemTypes);
    v("_itemsPrefabs", _itemsPrefabs);
    v("_startDropSpawnPoint", _startDropSpawnPoint);
    v("_targetDropPoints", _targetDropPoints);
  }

 private:
  struct Spawned {
    wc::Ref<ICollectableItem> item;
    wc::Subscription collected;
  };
  wc::Routine SpawnRoutine(ItemType type, int count);
  void SpawnItem(ItemType type);
  void OnItemCollected(ICollectableItem* item);

  float _delayBeforeSpawn = 0;
  float _delayBetweenSpawning = 0;
  std::map<ItemType, int32_t> _weightsInOneItemTypes;
  std::map<ItemType, wc::TemplateRef<>> _itemsPrefabs;
  wc::Ref<wc::Transform> _startDropSpawnPoint;
  std::vector<wc::Ref<TargetDropPoint>> _targetDropPoints;
  std::vector<Spawned> _spawnedItems;
};

}  // namespace wildcat
