// The goods facts of --dump-state: the mines, the fuel stations, and the car's load and barrel.
#pragma once

#include <string>

namespace wildcat {

class Hero;

// {"Mine1": {"fuel", "max_fuel", "locked", "spawned", "mouth_path", "intake_path"}, ...}
std::string DumpMines();
// {"FuelStation": {"has_barrel", "seconds_left", "path"}, ...}
std::string DumpStations();
// {"items": {"Oil": 20, ...}, "weight": 20, "capacity": 20, "full_label": true}, or null.
std::string DumpHeroLoad(const Hero& hero);
// The carried barrel's litres, or null.
std::string DumpHeroBarrel(const Hero& hero);

}  // namespace wildcat
