// The tutorial of a level: it holds the pointers (the arrow on the car, the tapping hand and the
// dragging hand), starts the main tutorial in "Level1" or the gold tutorial in "Level2" when
// they are not done yet, and drives the current step every frame.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "game/Data/PlayerProgress.h"
#include "game/Tutorial/TutorialArrows/NavigationArrow.h"
#include "game/Tutorial/TutorialHands/ClickingTutorialHand.h"
#include "game/Tutorial/TutorialStateMachine.h"

#include <memory>
#include <vector>

namespace wildcat {

// The level objects it hands on to the machine are declared in TutorialStateMachine.h.
class TutorialHandler : public wc::Component {
 public:
  void Construct(PlayerProgress& playerProgress, Hero* hero, const std::vector<Mine*>& mines,
                 HeadUpDisplay* headUpDisplay, MiningSystem* miningSystem, const std::vector<Factory*>& factories,
                 const std::vector<FuelStation*>& fuelStations, const std::vector<GoldFactory*>& goldFactories,
                 GoldClientsController* goldClientsController);

  // What the player is shown to do now: drive to a world object (the arrow; a frozen arrow has
  // none), tap a UI element (the clicking hand) or drag on it (the dragging hand).
  struct Pointer {
    enum class Kind { None, Arrow, Tap, Drag } kind = Kind::None;
    wc::Transform* target = nullptr;
  };
  Pointer CurrentPointer() const;
  static const char* KindName(Pointer::Kind kind);

  TutorialStateMachine* StateMachine() const { return _tutorialStateMachine.get().get(); }
  NavigationArrow* Arrow() const { return _navigationArrow.get(); }
  ClickingTutorialHand* ClickingHand() const { return _clickingTutorialHand.get(); }
  wc::Transform* DraggingHand() const { return _draggingInfinityHandTransform.get(); }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_navigationArrow", _navigationArrow);
    v("_clickingTutorialHand", _clickingTutorialHand);
    v("_draggingInfinityHandTransform", _draggingInfinityHandTransform);
  }
  void Start() override;
  void Update() override;

 private:
  wc::Ref<NavigationArrow> _navigationArrow;
  wc::Ref<ClickingTutorialHand> _clickingTutorialHand;
  wc::Ref<wc::Transform> _draggingInfinityHandTransform;
  // Made by Construct for this object alone: a copy of the object starts without one.
  wc::PerInstance<std::unique_ptr<TutorialStateMachine>> _tutorialStateMachine;
  TutorialData* _tutorialData = nullptr;
};

}  // namespace wildcat
