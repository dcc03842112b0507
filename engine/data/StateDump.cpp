/*
 * Keeps named callbacks in one shared list and runs them only when collected, so values are
 * current.
 */
#include "engine/data/StateDump.h"

#include <algorithm>

namespace wc::StateDump {

namespace {
// Built on first use, so registration during static initialisation works.
std::vector<std::pair<std::string, Contributor>>& List() {
  static std::vector<std::pair<std::string, Contributor>> list;
  return list;
}
}  // namespace

void Register(const std::string& key, Contributor fn) {
  auto& l = List();
  for (auto& [k, f] : l)
    if (k == key) {
      // Replacing in place keeps the key's original position.
      f = std::move(fn);
      return;
    }
  l.emplace_back(key, std::move(fn));
}

void Unregister(const std::string& key) {
  std::erase_if(List(), [&](auto& p) { return p.first == key; });
}

std::vector<std::pair<std::string, std::string>> Collect() {
  std::vector<std::pair<std::string, std::string>> out;
  // Calling an empty std::function would throw, so it yields JSON null.
  for (auto& [k, f] : List()) out.emplace_back(k, f ? f() : "null");
  return out;
}

}  // namespace wc::StateDump
