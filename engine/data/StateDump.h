// Runtime facts for --dump-state: each module or game system registers a named contributor that
// returns the JSON text of its value; the app writes them all into one object at exit.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace wc::StateDump {

using Contributor = std::function<std::string()>;

// A contributor under `key`; a second one under the same key replaces the first.
void Register(const std::string& key, Contributor fn);
void Unregister(const std::string& key);
// Keys in registration order with their current JSON values.
std::vector<std::pair<std::string, std::string>> Collect();

}  // namespace wc::StateDump
