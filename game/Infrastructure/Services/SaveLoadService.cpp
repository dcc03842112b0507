#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "game/Data/DataExtensions.h"
#include "game/Infrastructure/GameFactoryLogic/GameFactory.h"
#include "game/Infrastructure/Services/ProgressServices.h"

namespace wildcat {

void SaveLoadService::SaveProgress() {
  PlayerProgress* progress = _progressService ? _progressService->Progress() : nullptr;
  if (!progress) return;
  if (_gameFactory)
    for (auto& writer : std::vector<wc::Ref<ISavedProgress>>(_gameFactory->ProgressWriters()))
      if (writer) writer->UpdateProgress(*progress);
  auto* store = wc::PrefsStore::Current();
  if (!store) {
    wc::ReportError("save.no_store", "the progress cannot be saved: no preferences store is open");
    return;
  }
  if (!store->Set(ProgressKey, DataExtensions::ToJson(*progress)))
    wc::ReportError("save.failed", "the progress could not be saved: {}", store->Error());
}

std::shared_ptr<PlayerProgress> SaveLoadService::LoadProgress() {
  auto* store = wc::PrefsStore::Current();
  if (!store) return nullptr;
  std::string text = store->Get(ProgressKey).value_or("");
  if (text.empty()) return nullptr;
  std::string error;
  auto progress = DataExtensions::ToDeserialized<PlayerProgress>(text, &error);
  if (!progress) {
    store->Set(UnreadableKey, text);
    wc::ReportNote("save.unreadable",
                   "the stored progress could not be read ({}); it is kept under the key \"{}\" in {} and a new game "
                   "starts",
                   error, UnreadableKey, store->File().string());
    return nullptr;
  }
  return std::shared_ptr<PlayerProgress>(std::move(progress));
}

void SaveLoadService::BackUpStoredProgress() {
  auto* store = wc::PrefsStore::Current();
  if (!store) return;
  if (auto text = store->Get(ProgressKey)) store->Set(BeforeRepairKey, *text);
}

}  // namespace wildcat
