// The mine interiors of a level. Each kind of mine gets its interior from its template on its first
// visit; later visits show the same interior again, in the shape the last visit left it. When a
// visit ends, the goods it collected are kept here for the mine to throw out of its mouth.
//
// It listens to the mining system only while it is enabled, so it must not sit below the mining
// holder (which is hidden outside mining mode).
//
// Data fields: "_miningSystem"; "_destructibleMinesPrefabs" (interior templates, one per kind of
// mine); optional "_minesHolder" (the transform the interiors are created under; without one they
// stand at their templates' own place in the world).
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"
#include "game/Data/Mines/MineData.h"
#include "game/DestructibleMines/DestructibleMine.h"
#include "game/Infrastructure/Services/ProgressServices.h"

#include <memory>
#include <vector>

namespace wildcat {

class MiningSystem;

class DestructibleMinesController : public wc::Component, public ISavedProgressReader {
 public:
  void VisitFields(wc::FieldVisitor& v) override;
  void LoadProgress(PlayerProgress& progress) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { _spawnedMines.clear(); }
  void OnDestroy() override { _mineSubscriptions.Clear(); }

  // The goods of the last finished visit (empty before the first).
  const GoodsTable& CollectedItemsWeights() const;
  // Raised whenever an interior reports that its last deposit was emptied.
  wc::Event<> AllOilDepositsEnded;

  // The interior created for that kind of mine, or null before its first visit.
  DestructibleMine* SpawnedMine(wildcat::MineType mineType) const;
  const std::vector<wc::Ref<DestructibleMine>>& SpawnedMines() const { return _spawnedMines; }

 private:
  void OnActivated();
  void OnDeactivated();
  DestructibleMine* Spawn(wildcat::MineType mineType);

  wc::Ref<MiningSystem> _miningSystem;
  std::vector<wc::TemplateRef<DestructibleMine>> _destructibleMinesPrefabs;
  wc::Ref<wc::Transform> _minesHolder;
  MinesData* _minesData = nullptr;
  std::vector<wc::Ref<DestructibleMine>> _spawnedMines;
  std::shared_ptr<GoodsTable> _collectedItemsWeights;
  wc::SubscriptionSet _systemSubscriptions;
  wc::SubscriptionSet _mineSubscriptions;
};

}  // namespace wildcat
