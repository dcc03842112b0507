/*
 * Moves the player's progress between memory and the preferences store without losing stored text
 * it could not use. Saving lets the level's writers update the record held by the progress
 * service, then writes it as JSON under one key. Loading reads that key, repairs the record by the
 * rules set in the constructor, and returns it without handing it to the progress service. The two
 * halves share the refusal reason: once loading sets it, this object writes no progress any more.
 */
#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "game/Data/DataExtensions.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/GameFactoryLogic/GameFactory.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/StaticData/LevelStaticData.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace wildcat {

namespace {
// UTC to the millisecond, so that the keys of kept texts sort in the order they were kept.
std::string TimeKey() {
  // One clock reading feeds both the seconds and the milliseconds, so the two parts belong to the
  // same moment.
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  // The padding keeps text order equal to time order: 5 ms becomes ".005Z", which sorts before
  // ".040Z".
  return fmt::format("{}.{:03}Z", buf, ms);
}
}  // namespace

SaveLoadService::SaveLoadService(IPersistentProgressService* progressService, IGameFactory* gameFactory,
                                 std::shared_ptr<UpgradesConfig> upgradesConfig, IStaticDataService* staticData,
                                 std::string initialLevel)
    : _progressService(progressService), _gameFactory(gameFactory), _upgradesConfig(std::move(upgradesConfig)) {
  // Reads the member, as the parameter has been moved from. The rules hold a bare pointer, which
  // stays valid because the member shares ownership.
  _rules.config = _upgradesConfig.get();
  _rules.initialLevel = std::move(initialLevel);
  // The level records of the static data say what a level is; never the file system, where a
  // name of 300 bytes or with "../" in it is an error of its own.
  if (staticData) _rules.isLevel = [staticData](const std::string& name) { return staticData->ForLevel(name) != nullptr; };
}

// The first reason wins, and nothing clears it, so the refusal lasts as long as this object.
void SaveLoadService::RefuseSaves(std::string why) {
  if (_savesRefused.empty()) _savesRefused = std::move(why);
}

bool SaveLoadService::SaveProgress(std::string* why) {
  auto refuse = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  PlayerProgress* progress = _progressService ? _progressService->Progress() : nullptr;
  if (!progress) return refuse("no progress has been loaded yet");
  // Loops over a copy, so a writer that changes the factory's list during its update cannot
  // invalidate the loop. This runs before the refusal check, so the record in memory is brought up
  // to date even when nothing may be stored.
  if (_gameFactory)
    for (auto& writer : std::vector<wc::Ref<ISavedProgress>>(_gameFactory->ProgressWriters()))
      if (writer) writer->UpdateProgress(*progress);
  // Told at load already; the stored data stays as it is.
  if (!_savesRefused.empty()) return refuse("this run saves nothing: " + _savesRefused);

  auto* store = wc::PrefsStore::Current();
  std::string error = !store ? "no preferences store is open" : "";
  if (store && store->Set(ProgressKey, DataExtensions::ToJson(*progress))) {
    if (_failing) wc::ReportNote("save.recovered", "the progress is saved again");
    _failing = false;
    return true;
  }
  // With a store open its own error replaces the empty text; without one the earlier message
  // stands.
  if (store) error = store->Error();
  // Once per run of failures: a save moment comes every few seconds.
  if (!_failing)
    wc::ReportError("save.failed", "the progress could not be saved: {}. The game goes on and tries again at the next "
                                   "save moment.", error);
  _failing = true;
  return refuse(error);
}

// Returns true only when the text is certainly stored, and sets the key only then.
bool SaveLoadService::KeepUnreadable(wc::PrefsStore& store, const std::string& text, std::string* key) {
  std::vector<std::string> kept;
  if (!store.Keys(UnreadablePrefix, kept)) return false;
  // The same text from an earlier launch is kept already: it stays under "Progress" until the
  // next save, and one copy is enough.
  for (auto& k : kept) {
    wc::PrefsValue v = store.Get(k);
    // An entry that cannot be read might be this very text, so the search gives up rather than
    // guess.
    if (v.failed()) return false;
    if (v && *v == text) {
      *key = k;
      return true;
    }
  }
  std::string base = UnreadablePrefix + TimeKey(), k = base;
  // Two texts in the same millisecond would share a key. The second gets the suffix "-002", the
  // next "-003", and these still sort after the bare key.
  for (int n = 2; std::find(kept.begin(), kept.end(), k) != kept.end(); ++n) k = fmt::format("{}-{:03}", base, n);
  // The new text is written before an old one is deleted, so a failed write costs nothing.
  if (!store.Set(k, text)) return false;
  kept.push_back(k);
  std::sort(kept.begin(), kept.end());
  // The keys sort by time, so the front is the oldest: with five kept, a sixth makes the first one
  // go. A failed delete only ends the trimming, as the new text is stored by then.
  while (kept.size() > MaxUnreadable) {
    if (!store.Delete(kept.front())) break;
    wc::ReportNote("save.unreadable", "the oldest kept unreadable progress, \"{}\", was removed (at most {} are kept)",
                   kept.front(), MaxUnreadable);
    kept.erase(kept.begin());
  }
  *key = k;
  return true;
}

std::shared_ptr<PlayerProgress> SaveLoadService::LoadProgress() {
  auto* store = wc::PrefsStore::Current();
  if (!store) return nullptr;
  wc::PrefsValue stored = store->Get(ProgressKey);
  // A failed read is not the same as an absent value: the data may be whole, so saving over it has
  // to be blocked.
  if (stored.failed()) {
    RefuseSaves("the stored progress could not be read");
    wc::ReportError("save.read_failed",
                    "the stored progress could not be read: {}. It is left as it is: this run plays a new game and "
                    "saves nothing over it. Quit and start again to try once more.",
                    stored.error());
    return nullptr;
  }
  if (!stored || stored->empty()) return nullptr;

  StoredProgress read = ReadStoredProgress(*stored, _rules);
  if (!read.progress) {
    std::string key;
    if (!KeepUnreadable(*store, *stored, &key)) {
      RefuseSaves("the unreadable stored progress could not be kept aside");
      wc::ReportError("save.unreadable",
                      "the stored progress could not be read ({}) nor kept aside ({}); it is left under \"{}\": this "
                      "run plays a new game and saves nothing over it",
                      read.error, store->Error(), ProgressKey);
      return nullptr;
    }
    wc::ReportNote("save.unreadable",
                   "the stored progress could not be read ({}); it is kept under the key \"{}\" in {} and a new game "
                   "starts",
                   read.error, key, store->File().string());
    return nullptr;
  }
  if (!read.repairs.empty()) {
    for (auto& r : read.repairs) wc::ReportNote("save.repaired", "stored progress: {}", r);
    // The copy has to be made now, because the next save overwrites the original. The key is
    // fixed, so a later repair replaces the copy.
    if (store->Set(BeforeRepairKey, *stored)) {
      wc::ReportNote("save.repaired", "the stored progress was repaired; the text as it was is kept under \"{}\"",
                     BeforeRepairKey);
    } else {
      RefuseSaves("the stored progress needed repairs, and the text as it was could not be kept aside");
      wc::ReportError("save.repaired",
                      "the stored progress was repaired, but the text as it was could not be kept aside ({}); this "
                      "run saves nothing over it",
                      store->Error());
    }
  }
  // A repaired record is returned even when its original could not be copied; the game is then
  // played from it, but not saved.
  return std::shared_ptr<PlayerProgress>(std::move(read.progress));
}

}  // namespace wildcat
