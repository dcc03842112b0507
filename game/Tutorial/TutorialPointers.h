// How the steps show and hide their pointers: the arrow rides on the hero car and aims at a world
// object; a hand sits over a UI element of the HUD. HandPlacement remembers which element a hand
// was put over, for the state dump and for scenario players that follow the hands.
#pragma once

#include "engine/scene/Ref.h"

namespace wildcat {

class NavigationArrow;
class Hero;

// On the object of a tutorial hand. It keeps the hand on its element while shown (the element
// may come on screen after the hand, or move), and fades the hand out while the element is not
// on screen, so a hand never points at nothing.
class HandPlacement : public wc::Component {
 public:
  // Moves the hand's object so that its pivot sits on the centre of `element` on screen.
  void PlaceOver(wc::Transform* element);
  // Whether the element is on screen now (the hand shows only then).
  bool IsOverShownElement() const;
  void LateUpdate() override;
  wc::Transform* Over() const { return _over.get(); }
  // The way a dragging hand swipes (a unit vector, y up on the screen), or zero when the hand
  // only shows the gesture without a way.
  void SetDirection(wc::Vec2 direction) { _direction = direction; }
  wc::Vec2 Direction() const { return _direction; }

 private:
  wc::Ref<wc::Transform> _over;
  wc::Vec2 _direction{0};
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
