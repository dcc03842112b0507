#include "app/EngineModules.h"

#include "engine/scene/Engine.h"

namespace wildcat::app {

void InstallEngineModules(wc::Engine& engine, wc::Window* window, const RunOptions& options) {
  (void)engine;
  (void)window;
  (void)options;
  // Modules are called in the order they are added: input first, then physics, audio, UI and
  // rendering last. Each module adds its line here.
  // [input]
  // [physics]
  // [audio]
  // [ui]
  // [render]
}

void FinishEngineModules(wc::Engine& engine, const RunOptions& options) {
  (void)engine;
  (void)options;
  // [render-finish]
}

}  // namespace wildcat::app
