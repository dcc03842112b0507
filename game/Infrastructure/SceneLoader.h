// Loads scenes by name through a routine that polls the load once per frame.
#pragma once

#include "game/Infrastructure/ICoroutineRunner.h"

#include <functional>
#include <string>

namespace wildcat {

class SceneLoader {
 public:
  static constexpr const char* Initial = "Initial";
  explicit SceneLoader(ICoroutineRunner* coroutineRunner) : _coroutineRunner(coroutineRunner) {}
  void Load(const std::string& name, std::function<void()> onLoaded = nullptr);

 private:
  wc::Routine LoadScene(std::string nextScene, std::function<void()> onLoaded);
  ICoroutineRunner* _coroutineRunner;
};

}  // namespace wildcat
