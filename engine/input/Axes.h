// Named input axes ("Horizontal", "Vertical") in -1..1, published by input controls (the on-screen
// joystick, the keyboard) and read by game code. An axis nobody published reads 0.
#pragma once

#include <string_view>

namespace wc::Axes {

float Get(std::string_view name);
void Set(std::string_view name, float value);
void ResetAll();

}  // namespace wc::Axes
