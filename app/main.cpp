// wildcat: the game. See README.md for the flags.
#include "app/Runner.h"
#include "engine/platform/PrefsStore.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>

#ifndef WILDCAT_ASSETS_DIR
#define WILDCAT_ASSETS_DIR "assets"
#endif

int main(int argc, char** argv) {
  using wildcat::app::RunOptions;
  RunOptions o;
  CLI::App app{"Wildcat: drive, drill, pump, sell and upgrade.", "wildcat"};
  app.fallthrough();
  std::string saveDir, assetsDir;
  double seconds = -1, fixedDt = 1.0 / 30.0;
  int64_t frames = -1;
  app.add_flag("--headless", o.headless, "run without a window, on a fixed clock, as fast as possible");
  app.add_option("--seconds", seconds, "stop after this much game time")->check(CLI::NonNegativeNumber);
  app.add_option("--frames", frames, "stop after this many frames")->check(CLI::NonNegativeNumber);
  app.add_option("--fixed-dt", fixedDt, "frame time of a headless run, in seconds (default 1/30)")
      ->check(CLI::Range(1e-4, 1.0));
  app.add_option("--seed", o.seed, "seed of the random numbers (a headless run is deterministic for a seed)");
  app.add_option("--save-dir", saveDir, "save folder (default $XDG_DATA_HOME/wildcat, else ~/.local/share/wildcat)");
  app.add_option("--assets", assetsDir, "the game's assets folder")->check(CLI::ExistingDirectory);
  app.add_option("--script", o.script, "run a scenario script")->check(CLI::ExistingFile);
  app.add_option("--dump-state", o.dumpState, "write the game's state as JSON to this file at exit");
  app.add_option("--screenshot", o.screenshot, "write a PNG of the last frame to this file at exit");

  auto* prefs = app.add_subcommand("prefs", "read and write the preferences store");
  prefs->require_subcommand(1);
  std::string key, value;
  bool hasValue = false;
  auto* get = prefs->add_subcommand("get", "print the value under KEY");
  get->add_option("KEY", key)->required();
  auto* set = prefs->add_subcommand("set", "store VALUE under KEY");
  set->add_option("KEY", key)->required();
  set->add_option("VALUE", value)->required();
  auto* del = prefs->add_subcommand("delete", "remove KEY");
  del->add_option("KEY", key)->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "wildcat: %s\nRun 'wildcat --help' for the options.\n", e.what());
    return 2;
  }
  hasValue = set->parsed();

  o.saveDir = saveDir.empty() ? wc::DefaultSaveFolder() : std::filesystem::path(saveDir);
  if (const char* env = std::getenv("WILDCAT_ASSETS"); env && *env && assetsDir.empty()) assetsDir = env;
  o.assetsDir = assetsDir.empty() ? std::filesystem::path(WILDCAT_ASSETS_DIR) : std::filesystem::path(assetsDir);

  if (prefs->parsed()) {
    std::string verb = get->parsed() ? "get" : set->parsed() ? "set" : "delete";
    return wildcat::app::RunPrefs(o.saveDir, verb, key, hasValue ? std::optional<std::string>(value) : std::nullopt);
  }
  if (seconds >= 0) o.seconds = seconds;
  if (frames >= 0) o.frames = frames;
  o.fixedDt = fixedDt;
  return wildcat::app::Run(o);
}
