/*
 * Keeps named axis values in one map shared by the whole process, so a value stays until it is set
 * again or ResetAll clears the map.
 */
#include "engine/input/Axes.h"

#include <algorithm>
#include <map>
#include <string>

namespace wc::Axes {

namespace {
std::map<std::string, float, std::less<>>& Values() {
  static std::map<std::string, float, std::less<>> v;
  return v;
}
}  // namespace

float Get(std::string_view name) {
  // Looks up without inserting, so reading an unknown axis doesn't make it appear in All().
  auto& v = Values();
  auto it = v.find(name);
  return it == v.end() ? 0.0f : it->second;
}

void Set(std::string_view name, float value) {
  auto& v = Values();
  value = std::clamp(value, -1.0f, 1.0f);
  auto it = v.find(name);
  if (it == v.end()) v.emplace(std::string(name), value);
  else it->second = value;
}

void ResetAll() { Values().clear(); }

std::vector<std::pair<std::string, float>> All() {
  auto& v = Values();
  return {v.begin(), v.end()};
}

}  // namespace wc::Axes
