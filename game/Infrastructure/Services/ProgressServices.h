// The progress holder, the reader and writer contracts of level objects, and the save service.
#pragma once

#include "game/Data/PlayerProgress.h"
#include "game/Infrastructure/Services/AllServices.h"

#include <memory>
#include <string>

namespace wildcat {

class IGameFactory;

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
  virtual void SaveProgress() = 0;
  // The stored progress, or null when there is none (or when it could not be read; see below).
  virtual std::shared_ptr<PlayerProgress> LoadProgress() = 0;
};

class SaveLoadService : public ISaveLoadService {
 public:
  static constexpr const char* ProgressKey = "Progress";
  // Where stored text that cannot be read as a progress is kept, so that nothing is lost.
  static constexpr const char* UnreadableKey = "Progress.unreadable";
  // Where the stored text is kept when values in it had to be repaired on load.
  static constexpr const char* BeforeRepairKey = "Progress.before-repair";

  SaveLoadService(IPersistentProgressService* progressService, IGameFactory* gameFactory)
      : _progressService(progressService), _gameFactory(gameFactory) {}

  void SaveProgress() override;
  // Unreadable text is moved under UnreadableKey with a note on stderr, and null is returned so
  // that a new progress starts instead of a crash.
  std::shared_ptr<PlayerProgress> LoadProgress() override;
  // Copies the stored text under BeforeRepairKey (called when a loaded record needed repairs).
  void BackUpStoredProgress();

 private:
  IPersistentProgressService* _progressService;
  IGameFactory* _gameFactory;
};

}  // namespace wildcat
