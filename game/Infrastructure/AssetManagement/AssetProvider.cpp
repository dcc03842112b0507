/*
 * Loads templates by path and copies the configured skins into a small table searched by id. A
 * missing config, template or skin comes back as null, so callers have to test what they get.
 */
#include "game/Infrastructure/AssetManagement/AssetProvider.h"

namespace wildcat {

wildcat::SkinsDataCollection* AssetProvider::SkinsDataCollection() const {
  return _assetConfig ? _assetConfig->SkinsDataCollection.get() : nullptr;
}

wc::GameObject* AssetProvider::Instantiate(const std::string& path) {
  auto t = wc::Resources::Current().LoadTemplate(path);
  if (!t || !t->Root()) return nullptr;
  return &wc::Instantiate(*t->Root());
}

wc::GameObject* AssetProvider::Instantiate(const std::string& path, wc::Vec3 at) {
  auto t = wc::Resources::Current().LoadTemplate(path);
  if (!t || !t->Root()) return nullptr;
  // The identity quaternion, with w first.
  return &wc::Instantiate(*t->Root(), at, wc::Quat(1, 0, 0, 0));
}

wc::GameObject* AssetProvider::Instantiate(const wc::GameObject& original) { return &wc::Instantiate(original); }

SkinsDataStorage::SkinsDataStorage(IAssets& assets) {
  auto* collection = assets.SkinsDataCollection();
  // Without a collection the table stays empty and each lookup misses.
  if (!collection) return;
  for (const auto& skin : collection->Data()) {
    bool present = false;
    // A plain scan per record keeps the config's order, which GetAllSkinsId passes on.
    for (auto& [id, _] : _data) present |= id == skin.ID();
    if (!present) _data.emplace_back(skin.ID(), skin);  // the first record with an id wins
  }
}

const SkinData* SkinsDataStorage::GetData(const std::string& id) const {
  for (auto& [k, v] : _data)
    if (k == id) return &v;
  return nullptr;
}

// On a miss data is overwritten with null, so a caller's earlier pointer does not survive the
// call.
bool SkinsDataStorage::GetData(const std::string& id, const SkinData*& data) const {
  data = GetData(id);
  return data != nullptr;
}

std::vector<std::string> SkinsDataStorage::GetAllSkinsId() const {
  std::vector<std::string> ids;
  for (auto& [k, _] : _data) ids.push_back(k);
  return ids;
}

}  // namespace wildcat
