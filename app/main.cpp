// wildcat: the game. See README.md, or wildcat --help, for the flags.
#include "app/CommandLine.h"
#include "app/Runner.h"

#include <cstdio>

#include <filesystem>

#ifndef WILDCAT_ASSETS_DIR
#define WILDCAT_ASSETS_DIR "assets"
#endif
#ifndef WILDCAT_INSTALLED_ASSETS
#define WILDCAT_INSTALLED_ASSETS ""
#endif

int main(int argc, char** argv) {
  using namespace wildcat::app;
  // An installed game finds its assets beside itself, wherever it was installed to.
  std::error_code ec;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  auto assets = DefaultAssetsFolder(ec ? std::filesystem::path() : executable, WILDCAT_INSTALLED_ASSETS, WILDCAT_ASSETS_DIR);
  CommandLine cl = ParseCommandLine(argc, argv, assets.string());
  switch (cl.action) {
    case CommandLine::Action::Exit:
      if (!cl.output.empty()) std::fputs(cl.output.c_str(), stdout);
      if (!cl.error.empty()) std::fprintf(stderr, "wildcat: %s\nRun 'wildcat --help' for the options.\n", cl.error.c_str());
      return cl.exitCode;
    case CommandLine::Action::Prefs:
      return RunPrefs(cl.run.saveDir, cl.prefs.verb, cl.prefs.key, cl.prefs.value);
    case CommandLine::Action::Run: break;
  }
  return Run(cl.run);
}
