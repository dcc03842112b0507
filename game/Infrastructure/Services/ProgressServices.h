// The progress holder, the reader and writer contracts of level objects, and the save service.
#pragma once

#include "game/Data/PlayerProgress.h"
#include "game/Data/ProgressRepair.h"
#include "game/Infrastructure/Services/AllServices.h"

#include <memory>
#include <string>

namespace wc {
class PrefsStore;
}

namespace wildcat {

class IGameFactory;
class IStaticDataService;
class UpgradesConfig;

// A level object that reads the progress once per level load, after the whole level is built.
class ISavedProgressReader {
 public:
  virtual ~ISavedProgressReader() = default;
  virtual void LoadProgress(PlayerProgress& progress) = 0;
};

// A reader that also copies its state into the record just before each save.
class ISavedProgress : public virtual ISavedProgressReader {
 public:
  virtual void UpdateProgress(PlayerProgress& progress) = 0;
};

class IPersistentProgressService : public IService {
 public:
  virtual PlayerProgress* Progress() const = 0;
  virtual void SetProgress(std::shared_ptr<PlayerProgress> progress) = 0;
};

class PersistentProgressService : public IPersistentProgressService {
 public:
  PlayerProgress* Progress() const override { return _progress.get(); }
  void SetProgress(std::shared_ptr<PlayerProgress> p) override { _progress = std::move(p); }

 private:
  std::shared_ptr<PlayerProgress> _progress;
};

class ISaveLoadService : public IService {
 public:
  // Writes the progress; false (with the reason in `why`) when it could not be. A failure is told
  // to the player once, the game goes on, and the next save moment tries again.
  virtual bool SaveProgress(std::string* why = nullptr) = 0;
  // The stored progress, or null when there is none (or when it could not be read; see below).
  virtual std::shared_ptr<PlayerProgress> LoadProgress() = 0;
};

// Stored text is outside input. Loading tells four cases apart:
//   - no stored text: null, quietly (a new game);
//   - the store could not be read: null, the player is told, and no save of this run writes over
//     the stored data (it may be whole; a later run tries again);
//   - text that is not a progress record: kept under a key of its own (UnreadablePrefix and the
//     time; the same text only once, at most MaxUnreadable of them), a note, null;
//   - a record that needed repairs (ReadStoredProgress): the text as it was is kept under
//     BeforeRepairKey, each repair is noted, and the repaired record is returned.
// If keeping text aside fails, saves are refused for the run too: the original is the only copy.
class SaveLoadService : public ISaveLoadService {
 public:
  static constexpr const char* ProgressKey = "Progress";
  static constexpr const char* UnreadablePrefix = "Progress.unreadable.";
  static constexpr size_t MaxUnreadable = 5;
  static constexpr const char* BeforeRepairKey = "Progress.before-repair";

  // Without an upgrades configuration a record is read as stored, without repairs.
  SaveLoadService(IPersistentProgressService* progressService, IGameFactory* gameFactory,
                  std::shared_ptr<UpgradesConfig> upgradesConfig = nullptr, IStaticDataService* staticData = nullptr,
                  std::string initialLevel = "Level1");

  bool SaveProgress(std::string* why = nullptr) override;
  std::shared_ptr<PlayerProgress> LoadProgress() override;
  // Why this run saves nothing (the stored progress could not be read or kept aside), or empty.
  const std::string& SavesRefused() const { return _savesRefused; }

 private:
  bool KeepUnreadable(wc::PrefsStore& store, const std::string& text, std::string* key);
  void RefuseSaves(std::string why);

  IPersistentProgressService* _progressService;
  IGameFactory* _gameFactory;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
  ProgressRules _rules;
  std::string _savesRefused;
  bool _failing = false;  // the last save failed and the player was told
};

}  // namespace wildcat
