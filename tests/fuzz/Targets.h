// The fuzz targets' entry points, shared by the libFuzzer programs (build/fuzz) and by the
// regression test that replays every kept input in the ordinary builds. Each feeds one input
// through the same path the game takes with that kind of outside text, and returns what went wrong
// beyond a crash (a broken promise such as a failure nobody was told of), or "" when nothing did.
// A crash, a sanitizer report or a failed WC_ASSERT ends the process, as it would end the game.
//
//   progress   stored text -> ReadStoredProgress (the record reader with its key notes, then the
//              repairs), with the real upgrade tables and level records; a repaired record, saved
//              again, must read back sound and the same
//   data_file  the text as a configuration asset, as a template (instantiated into a running
//              game) and as a scene (loaded), through the resource loader of a headless engine
//              with every module and the game booted to its first level
//   script     the text as a scenario script, parsed and checked against every command
//   layout     the text as a mine interior layout, through the interior generator: read, built
//              into a finished template, and that template loaded back as the game loads it
#pragma once

#include <string>
#include <string_view>

namespace wildcat::fuzz {

struct Target {
  const char* name;
  std::string (*run)(std::string_view input);
};

std::string Progress(std::string_view input);
std::string DataFile(std::string_view input);
std::string Script(std::string_view input);
std::string Layout(std::string_view input);

inline constexpr Target kTargets[] = {
    {"progress", &Progress},
    {"data_file", &DataFile},
    {"script", &Script},
    {"layout", &Layout},
};

// The target of that name, or null.
const Target* FindTarget(std::string_view name);

}  // namespace wildcat::fuzz
