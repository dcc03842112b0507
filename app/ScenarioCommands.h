// Scenario commands that reach into the game (save, and the input commands), and the wait for the
// running level that every command driving the game goes through.
#pragma once

#include "app/Script.h"

#include <functional>

namespace wc {
class GameObject;
}
#include <string>

namespace wildcat::app {

void AddScenarioCommands(CommandTable& table);
// Saves through the game's save service; false (with the reason) when there is nothing to save yet.
bool SaveProgressNow(std::string* why);

// How long a command waits for the running level, in seconds of game time.
inline constexpr double kLevelWaitSeconds = 10;
// Runs `then` once the level runs: the game in its running state and the loading curtain gone.
// At once when it already runs, or when this run has no game flow at all (a sandbox scene as the
// first scene): then the scene as it is is all there is. Fails, naming `command` and what the
// game is still doing, when the level has not come within kLevelWaitSeconds.
Outcome WhenLevelRuns(const std::string& command, std::function<Outcome()> then);

// Empty when the level runs (or there is no game flow in this run); else what the game is still
// doing ("the game is still loading the level").
std::string LevelNotRunning();

// An active object by name, or by its path ("HUD/UpgradeWindow/Window/Tabs/Hero").
wc::GameObject* FindByNameOrPath(const std::string& name);

}  // namespace wildcat::app
