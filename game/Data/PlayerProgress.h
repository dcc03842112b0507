// The one record of everything the player has achieved. It lives for the whole run and is shared
// by reference: level objects keep references to its sub-records (never replaced), change them in
// place and follow their events. Its persisted form is the JSON of the fields below, in order.
#pragma once

#include "game/Data/Inventory/CashData.h"
#include "game/Data/Inventory/InventoryData.h"
#include "game/Data/Mines/MineData.h"
#include "game/Data/UpgradeLogic/UpgradeData.h"

#include <string>

namespace wildcat {

struct LevelData {
  std::string CurrentLevel;
  LevelData() = default;
  explicit LevelData(std::string initialLevel) : CurrentLevel(std::move(initialLevel)) {}
  void VisitFields(wc::FieldVisitor& v) { v("CurrentLevel", CurrentLevel); }
};

struct GdprData {
  bool IsAccepted = false;
  void VisitFields(wc::FieldVisitor& v) { v("IsAccepted", IsAccepted); }
};

struct TutorialData {
  bool IsMainTutorialCompleted = false;
  bool IsGoldCollectingTutorialCompleted = false;
  void VisitFields(wc::FieldVisitor& v) {
    v("IsMainTutorialCompleted", IsMainTutorialCompleted);
    v("IsGoldCollectingTutorialCompleted", IsGoldCollectingTutorialCompleted);
  }
};

struct WorkersData {
  bool IsWorkerBought = false;
  wc::Event<> WorkerBought;
  void Buy() {
    IsWorkerBought = true;
    WorkerBought.Invoke();
  }
  void VisitFields(wc::FieldVisitor& v) { v("IsWorkerBought", IsWorkerBought); }
};

struct PlayerProgress {
  wildcat::LevelData LevelData;
  wildcat::CashData CashData;
  wildcat::GdprData GdprData;
  wildcat::InventoryData InventoryData;
  wildcat::FuelsData FuelsData;
  wildcat::MinesData MinesData;
  wildcat::UpgradeLevelsData UpgradeLevelsData;
  wildcat::TutorialData TutorialData;
  wildcat::WorkersData WorkersData;

  // The JSON reader's constructor: sub-records are filled from the stored text.
  PlayerProgress() = default;
  // A new progress.
  PlayerProgress(std::string initialLevel, const UpgradesConfig& upgradesConfig);
  PlayerProgress(const PlayerProgress&) = delete;
  PlayerProgress& operator=(const PlayerProgress&) = delete;

  void VisitFields(wc::FieldVisitor& v) {
    v("LevelData", LevelData);
    v("CashData", CashData);
    v("GdprData", GdprData);
    v("InventoryData", InventoryData);
    v("FuelsData", FuelsData);
    v("MinesData", MinesData);
    v("UpgradeLevelsData", UpgradeLevelsData);
    v("TutorialData", TutorialData);
    v("WorkersData", WorkersData);
  }
};

}  // namespace wildcat
