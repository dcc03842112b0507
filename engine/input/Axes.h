// Named input axes ("Horizontal", "Vertical") in -1..1, published by input controls (the on-screen
// joystick, the keyboard) and read by game code. An axis nobody published reads 0.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wc::Axes {

float Get(std::string_view name);
void Set(std::string_view name, float value);
void ResetAll();
// Every published axis with its value, by name.
std::vector<std::pair<std::string, float>> All();

}  // namespace wc::Axes
