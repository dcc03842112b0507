/*
 * Forwards the step's arrow requests to TutorialPointers, looking up the arrow and the hero car
 * through their handles at each call instead of keeping raw pointers. A step may call ShowArrow
 * repeatedly to change the target.
 */
#include "game/Tutorial/States/ArrowTutorialStep.h"

#include "game/Player/Hero.h"
#include "game/Tutorial/TutorialArrows/NavigationArrow.h"
#include "game/Tutorial/TutorialPointers.h"

namespace wildcat {

ArrowTutorialStep::ArrowTutorialStep(TutorialStateMachine& machine, Hero* hero, NavigationArrow* navigationArrow)
    : _tutorialStateMachine(machine), _hero(hero), _navigationArrow(navigationArrow) {}

void ArrowTutorialStep::ShowArrow(wc::Transform* target) {
  TutorialPointers::ShowArrow(_navigationArrow.get(), _hero.get(), target);
}

void ArrowTutorialStep::HideArrow() { TutorialPointers::HideArrow(_navigationArrow.get()); }

}  // namespace wildcat
