#include "game/Tutorial/TutorialHandler.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MinesLogic/Mine.h"
#include "game/Player/Hero.h"

namespace wildcat {

WC_REGISTER_COMPONENT(TutorialHandler);

void TutorialHandler::Construct(PlayerProgress& playerProgress, Hero* hero, const std::vector<Mine*>& mines,
                                HeadUpDisplay*, MiningSystem*, const std::vector<Factory*>&,
                                const std::vector<FuelStation*>&, const std::vector<GoldFactory*>&,
                                GoldClientsController*) {
  _tutorialData = &playerProgress.TutorialData;
  _hero = hero;
  _mines.assign(mines.begin(), mines.end());
}

}  // namespace wildcat
