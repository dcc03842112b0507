// The tutorial's scenario side: the `tutorial` fact of --dump-state and the follow-pointer command.
//
//   follow-pointer [TIMEOUT]   plays as a new player who does only what the tutorial's pointers
//                              show, for one pointer: drives to the world object the arrow points
//                              at (over a frozen arrow when it points at nothing), taps the UI
//                              element the clicking hand pulses over, drags where the dragging hand
//                              shows, until the pointer moves on to its next target or goes away
//                              (a short settling time lets the next one appear). With no pointer on
//                              screen it returns at once. It fails with the target's name when the
//                              pointer has not moved on within TIMEOUT seconds of game time
//                              (default 60). It knows nothing of the tutorial's steps.
#pragma once

#include "app/Script.h"

namespace wildcat::app {

void AddTutorialCommands(CommandTable& table);

}  // namespace wildcat::app
