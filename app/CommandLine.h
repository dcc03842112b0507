// The command line of `wildcat`: flags for a run, or `prefs get|set|delete`. Everything is checked
// here, before the game or the store is touched: a number must be finite and in its range, a flag
// that takes a value must have one (the next flag is never taken as it), and a refusal is a plain
// sentence naming the flag and the text it got, with exit code 2.
#pragma once

#include "app/Runner.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wildcat::app {

// The accepted ranges (also shown by --help).
inline constexpr double kMaxSeconds = 1e6;
inline constexpr int64_t kMaxFrames = 1'000'000'000;
inline constexpr double kMinFixedDt = 1e-4;
inline constexpr double kMaxFixedDt = 1.0;
// A window side, in pixels: from a size no layout is meant for up to what GL drivers still draw.
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 8192;

struct PrefsCommand {
  std::string verb;  // "get", "set" or "delete"
  std::string key;
  std::optional<std::string> value;  // set only
};

struct CommandLine {
  enum class Action { Run, Prefs, Exit } action = Action::Run;
  RunOptions run;       // Run; Prefs uses its saveDir
  PrefsCommand prefs;   // Prefs
  int exitCode = 0;     // Exit: 0 after --help, 2 for a bad command line
  std::string output;   // Exit: what goes to stdout (the help)
  std::string error;    // Exit: what goes to stderr, one sentence without the program's name
};

// `defaultAssets` is the assets folder when neither --assets nor $WILDCAT_ASSETS names one.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::string_view defaultAssets);

// The default assets folder: an installed game's, `installed` relative to the executable's folder
// (../share/wildcat/assets), when that is a folder; else the source tree's the game was built from.
std::filesystem::path DefaultAssetsFolder(const std::filesystem::path& executable, std::string_view installed,
                                          std::string_view sourceTree);

}  // namespace wildcat::app
