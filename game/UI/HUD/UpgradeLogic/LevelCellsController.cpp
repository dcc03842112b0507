/*
 * Makes a strip of cells for one upgrade record and paints as many of them as its level with the
 * filled look. SetUpgradeData keeps a pointer to the record, so the record must outlive its use
 * here; it makes the cells but leaves the painting to InitializeLevel. No count of filled cells is
 * stored: FilledCount reads it back from the cells' looks.
 */
#include "game/UI/HUD/UpgradeLogic/LevelCellsController.h"

#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(LevelCellsController);

void LevelCellsController::SetUpgradeData(UpgradeData& data) {
  _upgradeData = &data;
  _increased = data.Increased.Subscribe([this] { OnLevelIncreased(); });
  SpawnCells(data.MaxLevel);
}

void LevelCellsController::SpawnCells(int count) {
  _spawnedCells->clear();
  for (int i = 0; i < count; ++i) SpawnCell();
}

void LevelCellsController::SpawnCell() {
  if (wc::Image* cell = _levelCellPrefab.InstantiateUnder(transform())) _spawnedCells->emplace_back(cell);
}

void LevelCellsController::InitializeLevel() {
  if (!_upgradeData) return;
  // The smaller of the two keeps the index inside the strip when the level is higher than the
  // number of cells made.
  int filled = std::min(_upgradeData->CurrentLevel, int(_spawnedCells->size()));
  for (int i = 0; i < filled; ++i)
    if (wc::Image* cell = _spawnedCells.get()[size_t(i)].get()) SetFilledSprite(*cell);
}

void LevelCellsController::OnLevelIncreased() {
  // Counted before the refill, so the difference gives the new cells: going from level 2 to 3,
  // only index 2 pops.
  int before = FilledCount();
  InitializeLevel();
  // The cell just bought pops, so the eye goes to the level that was gained.
  for (int i = before; i < FilledCount(); ++i)
    if (wc::Image* cell = _spawnedCells.get()[size_t(i)].get(); cell && cell->gameObject().activeInHierarchy()) {
      wc::Transform& t = cell->transform();
      // A pop still running is stopped and the scale put back to 1, so quick purchases do not
      // start from a half-grown cell.
      wc::Tweens::Kill(t);
      t.SetLocalScale(wc::Vec3(1));
      wc::Tweens::Scale(t, 1.35f, 0.08f).SetEase(wc::Ease::OutQuad).OnComplete([&t] {
        wc::Tweens::Scale(t, 1.0f, 0.18f).SetEase(wc::Ease::OutBack);
      });
    }
}

void LevelCellsController::SetFilledSprite(wc::Image& cell) {
  cell.SetSprite(_filledSprite.Sprite);
  cell.SetColor(_filledSprite.Color);
}

void LevelCellsController::SetBlankSprite(wc::Image& cell) {
  cell.SetSprite(_blankSprite.Sprite);
  cell.SetColor(_blankSprite.Color);
}

bool LevelCellsController::Looks(const wc::Image& cell, const CellLook& look) {
  return cell.sprite() == look.Sprite && cell.color() == look.Color;
}

// Sprite and colour must both match, so the blank look has to differ from the filled one in at
// least one of them.
int LevelCellsController::FilledCount() const {
  return int(std::count_if(_spawnedCells->begin(), _spawnedCells->end(),
                           [this](const wc::Ref<wc::Image>& c) { return c && Looks(*c, _filledSprite); }));
}

}  // namespace wildcat
