/*
 * Builds the tutorial's steps, passes updates to the active one and tells analytics about each
 * change of step. The constructor only fills the state table and enters no step, so updates do
 * nothing until Enter or ChangeState is called. ChangeState exits the old step and sends its
 * completion, then looks up the new step and sends its start; Enter goes on to run the new step's
 * own Enter.
 */
#include "game/Tutorial/TutorialStateMachine.h"

#include "engine/platform/Analytics.h"
#include "game/Tutorial/States/EmptyState.h"
#include "game/Tutorial/States/GoldTutorialStates.h"
#include "game/Tutorial/States/MainTutorialStates.h"
#include "game/Tutorial/States/TradeTutorialStates.h"
#include "game/Tutorial/States/MiningTutorialStates.h"

namespace wildcat {

TutorialStateMachine::TutorialStateMachine(PlayerProgress& playerProgress, NavigationArrow* navigationArrow, Hero* hero,
                                           const std::vector<Mine*>& mines, HeadUpDisplay* headUpDisplay,
                                           ClickingTutorialHand* clickingTutorialHand, MiningSystem* miningSystem,
                                           wc::Transform* draggingInfinityHandTransform, const std::vector<Factory*>& factories,
                                           const std::vector<FuelStation*>& fuelStations,
                                           const std::vector<GoldFactory*>& goldFactories,
                                           GoldClientsController* goldClientsController) {
  InventoryData& inventory = playerProgress.InventoryData;
  _states.Add(std::make_unique<FirstMoveToMineEnterState>(*this, navigationArrow, hero, mines));
  _states.Add(std::make_unique<ActivateMiningSystemState>(*this, headUpDisplay, clickingTutorialHand, miningSystem));
  _states.Add(std::make_unique<FirstDrillMovementState>(*this, headUpDisplay, draggingInfinityHandTransform));
  // The guide is built for this step alone and passed in as a temporary. It names no item type, so
  // the parameter's default applies, while the gold step below passes RawGold.
  _states.Add(std::make_unique<FirstCollectOilState>(
      *this, inventory, hero, navigationArrow, mines,
      MineVisitGuide(headUpDisplay, miningSystem, clickingTutorialHand, draggingInfinityHandTransform, mines, inventory)));
  _states.Add(std::make_unique<FirstGiveCollectedOilToFactoryState>(*this, inventory, hero, navigationArrow, factories));
  _states.Add(std::make_unique<FirstCollectCashState>(*this, hero, playerProgress.CashData, navigationArrow, factories));
  _states.Add(std::make_unique<FirstGetFuelBarrelState>(*this, hero, navigationArrow, fuelStations));
  _states.Add(std::make_unique<FirstGiveFuelBarrelState>(*this, playerProgress.TutorialData, hero, navigationArrow,
                                                         mines));
  _states.Add(std::make_unique<FirstCollectGoldItemsState>(
      *this, inventory, hero, navigationArrow, mines,
      MineVisitGuide(headUpDisplay, miningSystem, clickingTutorialHand, draggingInfinityHandTransform, mines, inventory,
                     ItemType::RawGold)));
  _states.Add(std::make_unique<FirstGiveCollectedRawGoldToGoldFactoryState>(*this, inventory, hero, navigationArrow,
                                                                            goldFactories));
  _states.Add(std::make_unique<FirstCollectProcessedGoldState>(*this, inventory, hero, navigationArrow, goldFactories));
  _states.Add(std::make_unique<FirstGiveProcessedGoldForGoldClientState>(
      *this, playerProgress.TutorialData, inventory, hero, navigationArrow, goldClientsController));
  // Gets no reference to the machine, unlike the steps above.
  _states.Add(std::make_unique<EmptyState>());
}

void TutorialStateMachine::UpdateCurrentState() {
  // Null until the first step is entered. If a step changes the machine's state inside its own
  // Update, the next step gets its first Update on the following call, not in this one.
  if (_activeState) _activeState->Update();
}

// Carries no step number, so it has to be sent before the next step's start, as ChangeState does.
void TutorialStateMachine::SendStepCompleted() { wc::Analytics::TutorialStepCompleted(); }

void TutorialStateMachine::SendStepStarted(const ITutorialStep& step) {
  // A step numbered -1 is entered without a start event.
  if (step.StepNumber() == ITutorialStep::NoNumber) return;
  // The main tutorial's first step opens the first level's progression.
  if (dynamic_cast<const FirstMoveToMineEnterState*>(&step)) wc::Analytics::ProgressionStarted(1);
  wc::Analytics::TutorialStepStarted(step.StepNumber());
}

}  // namespace wildcat
