// A row's strip of level cells: one cell per level above the first (a stat with N values has
// N - 1 cells), the first CurrentLevel of them filled. The strip's own row layout places the
// cells; they are made once per level load, when the row reads the progress.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Ui.h"
#include "game/Data/UpgradeLogic/UpgradeData.h"

#include <string>
#include <vector>

namespace wildcat {

// One look of a cell: its sprite and tint.
struct CellLook {
  std::string Sprite = "cell";
  wc::Color Color{1, 1, 1, 1};
  void VisitFields(wc::FieldVisitor& v) {
    v("sprite", Sprite);
    v.Optional("color", Color);
  }
};

class LevelCellsController : public wc::Component {
 public:
  // Keeps the record, follows its level and makes the cells.
  void SetUpgradeData(UpgradeData& data);
  void Initialize() { InitializeLevel(); }
  // Fills the first CurrentLevel cells; a cell is never emptied again, since a level never drops.
  void InitializeLevel();
  void SpawnCells(int count);
  void SpawnCell();
  void SetFilledSprite(wc::Image& cell);
  void SetBlankSprite(wc::Image& cell);

  const std::vector<wc::Ref<wc::Image>>& SpawnedCells() const { return _spawnedCells; }
  int FilledCount() const;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_levelCellPrefab", _levelCellPrefab);
    v("_blankSprite", _blankSprite);
    v("_filledSprite", _filledSprite);
  }
  void OnDestroy() override { _increased.Reset(); }

 private:
  void OnLevelIncreased();
  static bool Looks(const wc::Image& cell, const CellLook& look);

  wc::TemplateRef<wc::Image> _levelCellPrefab;
  CellLook _blankSprite;
  CellLook _filledSprite;
  wc::PerInstance<std::vector<wc::Ref<wc::Image>>> _spawnedCells;
  wc::PerInstance<UpgradeData*> _upgradeData;
  wc::Subscription _increased;
};

}  // namespace wildcat
