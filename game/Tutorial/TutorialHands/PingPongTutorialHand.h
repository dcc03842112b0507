// A quicker pulsing hand for level designers: down to 0.75 and back, 0.6 s a pulse.
#pragma once

#include "game/Tutorial/TutorialHands/PulsingHand.h"

namespace wildcat {

class PingPongTutorialHand : public PulsingHand {
 public:
  PingPongTutorialHand() : PulsingHand(0.75f, 0.3f) {}
};

}  // namespace wildcat
