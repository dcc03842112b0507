// Scenario commands that reach into the game (save, and the input commands as they arrive).
#pragma once

#include "app/Script.h"

#include <string>

namespace wildcat::app {

void AddScenarioCommands(CommandTable& table);
// Saves through the game's save service; false (with the reason) when there is nothing to save yet.
bool SaveProgressNow(std::string* why);

}  // namespace wildcat::app
