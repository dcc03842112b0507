// How the steps show and hide their pointers: the arrow rides on the hero car and aims at a world
// object; a hand sits over a UI element of the HUD. HandPlacement remembers which element a hand
// was put over, for the state dump and for scenario players that follow the hands.
#pragma once

#include "engine/scene/Ref.h"

namespace wildcat {

class NavigationArrow;
class Hero;

// On the object of a tutorial hand.
class HandPlacement : public wc::Component {
 public:
  // Moves the hand's object so that its pivot sits on the centre of `element` on screen. An
  // element that is not on screen yet leaves the hand where it is, but remembered.
  void PlaceOver(wc::Transform* element);
  wc::Transform* Over() const { return _over.get(); }

 private:
  wc::Ref<wc::Transform> _over;
};

namespace TutorialPointers {
// Activates the arrow and aims it from the hero car at `target`.
void ShowArrow(NavigationArrow* arrow, Hero* hero, wc::Transform* target);
void HideArrow(NavigationArrow* arrow);
// Shows a hand's object over `element` (the hand's object needs a HandPlacement to be placed).
void ShowHand(wc::GameObject* hand, wc::Transform* element);
void HideHand(wc::GameObject* hand);
}  // namespace TutorialPointers

}  // namespace wildcat
