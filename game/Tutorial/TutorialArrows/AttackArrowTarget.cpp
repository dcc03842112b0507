/*
 * Switches the marker's view object on and off; without a view both calls do nothing.
 */
#include "game/Tutorial/TutorialArrows/AttackArrowTarget.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(AttackArrowTarget);

void AttackArrowTarget::Activate() {
  if (_viewHolder) _viewHolder->SetActive(true);
}

void AttackArrowTarget::Deactivate() {
  if (_viewHolder) _viewHolder->SetActive(false);
}

}  // namespace wildcat
