#include "game/Infrastructure/GameFactoryLogic/GameFactory.h"

namespace wildcat {

void GameFactory::CleanUp() {
  _progressReaders.clear();
  _progressWriters.clear();
}

void GameFactory::Register(ISavedProgressReader* reader) {
  if (auto* writer = dynamic_cast<ISavedProgress*>(reader)) _progressWriters.emplace_back(writer);
  _progressReaders.emplace_back(reader);
}

void GameFactory::RegisterProgressWatchers(wc::GameObject& obj) {
  for (auto* reader : obj.GetComponentsInChildren<ISavedProgressReader>(false)) Register(reader);
}

wc::GameObject* GameFactory::InstantiateRegistered(const std::string& path) {
  wc::GameObject* obj = _assets->Instantiate(path);
  if (obj) RegisterProgressWatchers(*obj);
  return obj;
}

}  // namespace wildcat
