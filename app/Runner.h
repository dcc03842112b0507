// Runs the game: windowed or headless, with an optional scenario script and state dump.
#pragma once

#include "app/Script.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace wildcat::app {

struct WindowSize {
  int width = 0, height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct RunOptions {
  bool headless = false;
  std::optional<double> seconds;
  std::optional<int64_t> frames;
  double fixedDt = 1.0 / 30.0;
  // --fixed-dt was given: a windowed run steps its clock by fixedDt too, however long a frame takes
  // to draw (a headless run always does).
  bool fixedDtGiven = false;
  // --window WxH: the window opens at exactly this size, wherever it was last time.
  std::optional<WindowSize> window;
  uint64_t seed = 1;
  std::filesystem::path saveDir;
  std::filesystem::path assetsDir;
  std::string script;
  std::string dumpState;
  std::string screenshot;  // PNG of the last frame, written at exit
  std::string storeLog;    // a line for every read and write of the store (StoreLog.h)
};

// Returns the process exit code: 0 for a normal end, 1 when the game or its script failed, 2 when
// the script is malformed or a windowed run has no display.
int Run(const RunOptions& options);

// Every scenario command a script may use.
CommandTable AllCommands();

// The state dump as --dump-state writes it: scene, frame, time and every registered fact.
std::string BuildStateDump();

// The clock of scenario scripts and --seconds: how long the run has gone on, paused or not. It is
// the game time in a run that never pauses; while the game is paused it goes on, so a script can
// wait out a pause and a paused run still ends.
inline double ScriptClock() { return wc::Time::Realtime(); }

// Frames a second of a windowed run while the game sets no target frame rate of its own: the
// window may not wait for the display's refresh (no vsync), and a desktop should not spin.
inline constexpr int kDefaultFrameRate = 60;

// `wildcat prefs get|set|delete KEY [VALUE]`.
int RunPrefs(const std::filesystem::path& saveDir, const std::string& verb, const std::string& key,
             const std::optional<std::string>& value);

}  // namespace wildcat::app
