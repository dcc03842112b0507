/*
 * Connects the scene's tutorial pointers to the state machine that runs the steps. Construct
 * builds the machine and must come before Start, which hides the pointers and enters the first
 * step that fits the scene and the saved progress. From then on Update passes each frame to the
 * current step. CurrentPointer reads the answer back from the pointer objects themselves, so it
 * holds no state of its own.
 */
#include "game/Tutorial/TutorialHandler.h"

#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Tutorial/States/GoldTutorialStates.h"
#include "game/Tutorial/States/MainTutorialStates.h"
#include "game/Tutorial/TutorialArrows/NavigationArrow.h"
#include "game/Tutorial/TutorialHands/ClickingTutorialHand.h"
#include "game/Tutorial/TutorialPointers.h"

namespace wildcat {

WC_REGISTER_COMPONENT(TutorialHandler);

void TutorialHandler::Construct(PlayerProgress& playerProgress, Hero* hero, const std::vector<Mine*>& mines,
                                HeadUpDisplay* headUpDisplay, MiningSystem* miningSystem,
                                const std::vector<Factory*>& factories, const std::vector<FuelStation*>& fuelStations,
                                const std::vector<GoldFactory*>& goldFactories,
                                GoldClientsController* goldClientsController) {
  // The machine receives plain pointers taken from the references now, so the arrow and hands have
  // to be assigned before this call.
  _tutorialStateMachine = std::make_unique<TutorialStateMachine>(
      playerProgress, _navigationArrow.get(), hero, mines, headUpDisplay, _clickingTutorialHand.get(), miningSystem,
      _draggingInfinityHandTransform.get(), factories, fuelStations, goldFactories, goldClientsController);
  // This points into the caller's progress object, which therefore has to outlive its use here.
  _tutorialData = &playerProgress.TutorialData;
}

void TutorialHandler::Start() {
  // Hiding comes before a step is entered; done afterwards, it would hide the pointer that step
  // had just shown.
  if (auto* arrow = _navigationArrow.get()) arrow->gameObject().SetActive(false);
  if (auto* hand = _clickingTutorialHand.get()) hand->gameObject().SetActive(false);
  if (auto* hand = _draggingInfinityHandTransform.get()) hand->gameObject().SetActive(false);
  TutorialStateMachine* machine = StateMachine();
  if (!machine || !_tutorialData) return;
  const std::string& scene = wc::SceneManager::ActiveSceneName();
  // Both the scene name and the flag must match, so in any other scene, or with the tutorial done,
  // no step is entered here.
  if (scene == "Level1" && !_tutorialData->IsMainTutorialCompleted)
    machine->Enter<FirstMoveToMineEnterState>();
  else if (scene == "Level2" && !_tutorialData->IsGoldCollectingTutorialCompleted)
    machine->Enter<FirstCollectGoldItemsState>();
}

// The first active pointer wins, in the order arrow, tapping hand, dragging hand; with none active
// the kind is None and the target null.
TutorialHandler::Pointer TutorialHandler::CurrentPointer() const {
  auto over = [](wc::GameObject& hand) {
    auto* placement = hand.GetComponent<HandPlacement>();
    return placement ? placement->Over() : nullptr;
  };
  // A frozen arrow whose view the distance rule had hidden shows nothing at all.
  if (auto* arrow = _navigationArrow.get(); arrow && arrow->gameObject().activeInHierarchy() &&
                                            (arrow->Target() || arrow->IsViewShown()))
    return {Pointer::Kind::Arrow, arrow->Target()};
  if (auto* hand = _clickingTutorialHand.get(); hand && hand->gameObject().activeInHierarchy())
    return {Pointer::Kind::Tap, over(hand->gameObject())};
  if (auto* hand = _draggingInfinityHandTransform.get(); hand && hand->gameObject().activeInHierarchy())
    return {Pointer::Kind::Drag, over(hand->gameObject())};
  return {};
}

const char* TutorialHandler::KindName(Pointer::Kind kind) {
  switch (kind) {
    case Pointer::Kind::Arrow: return "arrow";
    case Pointer::Kind::Tap: return "tap";
    case Pointer::Kind::Drag: return "drag";
    case Pointer::Kind::None: break;
  }
  return "none";
}

void TutorialHandler::Update() {
  if (TutorialStateMachine* machine = StateMachine()) machine->UpdateCurrentState();
}

}  // namespace wildcat
