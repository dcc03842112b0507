// The drive-to scenario command: steers the car's joystick toward a scene object through the same
// pointer path a finger takes.
#pragma once

#include "app/Script.h"

#include <functional>
#include <optional>
#include <string>

namespace wc {
class GameObject;
}

namespace wildcat::app {

void AddDriveToCommand(CommandTable& table);

// The same steering for other commands: toward `target` until the car is within `reach` metres
// (Done, finger lifted) or `timeout` seconds of game time pass (Fail, named after `command`).
// `stop` is asked first every frame; a value ends the drive with it, the finger lifted first.
Outcome DriveToward(const std::string& command, wc::GameObject& target, float reach, double timeout,
                    std::function<std::optional<Outcome>()> stop);

}  // namespace wildcat::app
