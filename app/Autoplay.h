// The autoplay scenario command: a greedy player for pacing runs and long play-throughs.
//
//   autoplay SECONDS   plays for SECONDS of game time as a player who knows only what the screen
//                      shows (the state dump's facts, the HUD's panels and the pockets seen in a
//                      mine's cross-section) and drives only with a player's input (the car
//                      joystick, taps, the drag area). It stops when the time is up, or when the
//                      next location has loaded (Level2, from Level1). README's scenario section
//                      lists what it does, in the order it weighs it.
#pragma once

#include "app/Script.h"

namespace wildcat::app {

void AddAutoplayCommand(CommandTable& table);

}  // namespace wildcat::app
