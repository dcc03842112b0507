#include "app/ScenarioCommands.h"

#include "game/Infrastructure/Services/AllServices.h"
#include "game/Infrastructure/Services/ProgressServices.h"

namespace wildcat::app {

void AddScenarioCommands(CommandTable&) {}

bool SaveProgressNow(std::string* why) {
  auto& services = AllServices::Container();
  auto* save = services.Single<ISaveLoadService>();
  auto* progress = services.Single<IPersistentProgressService>();
  if (!save || !progress) {
    *why = "the game has not started yet (its services are not registered; wait a little longer first)";
    return false;
  }
  if (!progress->Progress()) {
    *why = "no progress has been loaded yet";
    return false;
  }
  save->SaveProgress();
  return true;
}

}  // namespace wildcat::app
