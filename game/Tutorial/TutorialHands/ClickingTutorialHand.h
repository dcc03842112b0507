// The hand that pulses over a button to tap: down to 0.6 and back, 1.2 s a pulse.
#pragma once

#include "game/Tutorial/TutorialHands/PulsingHand.h"

namespace wildcat {

class ClickingTutorialHand : public PulsingHand {
 public:
  ClickingTutorialHand() : PulsingHand(0.6f, 0.6f) {}
};

}  // namespace wildcat
