// The autoplay scenario command: a greedy player for pacing runs and long play-throughs.
//
//   autoplay SECONDS [upgrade|worker]
//                      plays for SECONDS of game time as a player who knows only what the screen
//                      shows (the state dump's facts, the HUD's panels and the pockets seen in a
//                      mine's cross-section) and drives only with a player's input (the car
//                      joystick, taps, the drag area). It stops when the time is up, or when the
//                      next location has loaded (Level2, from Level1); with a stage named, at
//                      the first upgrade it buys or once the worker is hired. README's scenario
//                      section lists what it does, in the order it weighs it.
#pragma once

#include "app/Script.h"

namespace wildcat::app {

void AddAutoplayCommand(CommandTable& table);

}  // namespace wildcat::app
