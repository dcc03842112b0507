// The tutorial of a level; its steps grow here.
#pragma once

#include "engine/scene/Ref.h"
#include "game/Data/PlayerProgress.h"

#include <vector>

namespace wildcat {

class Hero;
class Mine;
class HeadUpDisplay;
class MiningSystem;
class Factory;
class FuelStation;
class GoldFactory;
class GoldClientsController;

class TutorialHandler : public wc::Component {
 public:
  void Construct(PlayerProgress& playerProgress, Hero* hero, const std::vector<Mine*>& mines,
                 HeadUpDisplay* headUpDisplay, MiningSystem* miningSystem, const std::vector<Factory*>& factories,
                 const std::vector<FuelStation*>& fuelStations, const std::vector<GoldFactory*>& goldFactories,
                 GoldClientsController* goldClientsController);

 private:
  TutorialData* _tutorialData = nullptr;
  wc::Ref<Hero> _hero;
  std::vector<wc::Ref<Mine>> _mines;
};

}  // namespace wildcat
