/*
 * Registers the three hand components in one place, since their classes are defined wholly in
 * headers.
 */
#include "engine/scene/TypeRegistry.h"
#include "game/Tutorial/TutorialHands/ClickingTutorialHand.h"
#include "game/Tutorial/TutorialHands/PingPongTutorialHand.h"
#include "game/Tutorial/TutorialHands/ZoomTutorialHands.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ClickingTutorialHand);
WC_REGISTER_COMPONENT(PingPongTutorialHand);
WC_REGISTER_COMPONENT(ZoomTutorialHands);

}  // namespace wildcat
