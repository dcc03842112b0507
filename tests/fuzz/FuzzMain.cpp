// One libFuzzer program per target (WILDCAT_FUZZ_TARGET names it): an input that breaks one of the
// target's promises aborts like a crash, so libFuzzer keeps it as an artifact.
#include "tests/fuzz/Targets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
const wildcat::fuzz::Target& TheTarget() {
  static const wildcat::fuzz::Target* t = wildcat::fuzz::FindTarget(WILDCAT_FUZZ_TARGET);
  if (!t) {
    std::fprintf(stderr, "fuzz: no target named %s\n", WILDCAT_FUZZ_TARGET);
    std::abort();
  }
  return *t;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // As ./test runs the game: no sound device, no browser.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("WILDCAT_NO_BROWSER", "1", 0);
  // Builds the target's world (the data-file target boots the game) before the first timed input.
  TheTarget().run({});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = TheTarget().run({reinterpret_cast<const char*>(data), size});
  if (!problem.empty()) {
    std::fprintf(stderr, "fuzz %s: %s\n", WILDCAT_FUZZ_TARGET, problem.c_str());
    std::abort();
  }
  return 0;
}
