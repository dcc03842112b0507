/*
 * Runs each load as a routine on a borrowed runner and calls back once the scene is in.
 */
#include "game/Infrastructure/SceneLoader.h"

#include "engine/scene/Engine.h"

namespace wildcat {

void SceneLoader::Load(const std::string& name, std::function<void()> onLoaded) {
  _coroutineRunner->StartCoroutine(LoadScene(name, std::move(onLoaded)));
}

// Takes its arguments by value, because the routine outlives the call that started it.
wc::Routine SceneLoader::LoadScene(std::string nextScene, std::function<void()> onLoaded) {
  // Only Initial is skipped when already active; another active scene is loaded again.
  if (wc::SceneManager::ActiveSceneName() == nextScene && nextScene == Initial) {
    if (onLoaded) onLoaded();
    co_return;
  }
  auto op = wc::SceneManager::LoadSceneAsync(nextScene);
  while (!op->isDone) co_await wc::NextFrame{};
  if (op->failed) co_return;  // the engine has reported it and stops the run
  if (onLoaded) onLoaded();
}

}  // namespace wildcat
