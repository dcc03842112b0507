// The drive-to scenario command: steers the car's joystick toward a scene object through the same
// pointer path a finger takes.
#pragma once

#include "app/Script.h"

namespace wildcat::app {

void AddDriveToCommand(CommandTable& table);

}  // namespace wildcat::app
