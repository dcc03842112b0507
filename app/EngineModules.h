// The engine modules a run installs (physics, rendering, UI, input, audio), in frame order.
#pragma once

#include "app/Runner.h"

namespace wc {
class Engine;
class Window;
}  // namespace wc

namespace wildcat::app {

// Adds the modules to the engine. `window` is null in a headless run.
void InstallEngineModules(wc::Engine& engine, wc::Window* window, const RunOptions& options);
// Called once after the last frame, before the engine goes: writes the screenshot. False (the
// reason reported) when something asked for could not be written.
bool FinishEngineModules(wc::Engine& engine, const RunOptions& options);

}  // namespace wildcat::app
