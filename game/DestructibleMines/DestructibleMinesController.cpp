#include "game/DestructibleMines/DestructibleMinesController.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/MiningSystem.h"

namespace wildcat {

WC_REGISTER_COMPONENT(DestructibleMinesController);

void DestructibleMinesController::VisitFields(wc::FieldVisitor& v) {
  v("_miningSystem", _miningSystem);
  v("_destructibleMinesPrefabs", _destructibleMinesPrefabs);
  v.Optional("_minesHolder", _minesHolder);
}

void DestructibleMinesController::LoadProgress(PlayerProgress& progress) { _minesData = &progress.MinesData; }

void DestructibleMinesController::OnEnable() {
  if (!_miningSystem) return;
  _systemSubscriptions += _miningSystem->Activated.Subscribe([this] { OnActivated(); });
  _systemSubscriptions += _miningSystem->Deactivated.Subscribe([this] { OnDeactivated(); });
}

void DestructibleMinesController::OnDisable() { _systemSubscriptions.Clear(); }

const GoodsTable& DestructibleMinesController::CollectedItemsWeights() const {
  static const GoodsTable kNothing;
  return _collectedItemsWeights ? *_collectedItemsWeights : kNothing;
}

DestructibleMine* DestructibleMinesController::SpawnedMine(wildcat::MineType mineType) const {
  for (auto& m : _spawnedMines)
    if (m && m->MineType() == mineType) return m.get();
  return nullptr;
}

void DestructibleMinesController::OnActivated() {
  wildcat::MineType type = _miningSystem->CurrentActivatedMineType();
  if (DestructibleMine* mine = SpawnedMine(type)) {
    mine->gameObject().SetActive(true);
    mine->Initialize();
    return;
  }
  Spawn(type);
}

DestructibleMine* DestructibleMinesController::Spawn(wildcat::MineType type) {
  const wc::TemplateRef<DestructibleMine>* prefab = nullptr;
  for (auto& p : _destructibleMinesPrefabs)
    if (p.Prototype() && p.Prototype()->MineType() == type) {
      prefab = &p;
      break;
    }
  if (!prefab || !_minesData) {
    wc::ReportError("mines.no_interior", "{}: no interior template for {}{}; that mine cannot be mined",
                    gameObject().Path(), wc::EnumName(type), _minesData ? "" : " (or no progress was loaded)");
    return nullptr;
  }
  DestructibleMine* mine = _minesHolder ? prefab->InstantiateUnder(*_minesHolder) : prefab->Instantiate();
  mine->Construct(_miningSystem->Manipulator(), _minesData->GetData(type));
  mine->Initialize();
  _mineSubscriptions += mine->AllOilDepositsEnded.Subscribe([this] { AllOilDepositsEnded.Invoke(); });
  _spawnedMines.emplace_back(mine);
  // The level's emptied-mine flag is not stored, so a mine used up before the game was restarted
  // would otherwise never offer the next location again: a player who restarted before taking it
  // could be left with no way on. Its first visit in this run tells it as the last pocket did.
  if (mine->IsUsedUp()) AllOilDepositsEnded.Invoke();
  return mine;
}

void DestructibleMinesController::OnDeactivated() {
  DestructibleMine* mine = SpawnedMine(_miningSystem->CurrentActivatedMineType());
  if (!mine) return;
  // The table object itself: the next visit's Initialize starts a new one and leaves this as it is.
  _collectedItemsWeights = mine->CollectedItemsWeights();
  mine->gameObject().SetActive(false);
}

}  // namespace wildcat
