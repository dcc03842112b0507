// The shape of every step that drives the car somewhere: the arrow on the hero car leads to a
// place, one game event completes the step, and completing it drops that subscription, hides the
// arrow and enters the next step.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Tutorial/TutorialStateMachine.h"

#include <vector>

namespace wildcat {

class ArrowTutorialStep : public ITutorialStep {
 protected:
  ArrowTutorialStep(TutorialStateMachine& machine, Hero* hero, NavigationArrow* navigationArrow);

  // Aims the arrow from the hero car at `target` (and shows it).
  void ShowArrow(wc::Transform* target);
  void HideArrow();
  // The step is done: its completing subscription goes, the arrow hides and `TNext` is entered.
  // Whatever else the step does on completion comes before this call.
  template <class TNext>
  void CompleteWith() {
    _completion.Reset();
    HideArrow();
    _tutorialStateMachine.Enter<TNext>();
  }

  // The level's objects as handles, so a step never reaches one that has gone.
  template <class T>
  static std::vector<wc::Ref<T>> Refs(const std::vector<T*>& list) {
    return {list.begin(), list.end()};
  }

  TutorialStateMachine& _tutorialStateMachine;
  wc::Ref<Hero> _hero;
  wc::Ref<NavigationArrow> _navigationArrow;
  // The event whose handler completes the step.
  wc::Subscription _completion;
};

}  // namespace wildcat
