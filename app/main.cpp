// wildcat: the game. See README.md, or wildcat --help, for the flags.
#include "app/CommandLine.h"
#include "app/Runner.h"

#include <cstdio>

#ifndef WILDCAT_ASSETS_DIR
#define WILDCAT_ASSETS_DIR "assets"
#endif

int main(int argc, char** argv) {
  using namespace wildcat::app;
  CommandLine cl = ParseCommandLine(argc, argv, WILDCAT_ASSETS_DIR);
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
