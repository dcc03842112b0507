// render_tests: the GL checks (Google Test), or the PNG checker the script checks call.
#include "tests/render/PngCheck.h"

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--png-check") == 0) return wildcat::test::PngCheckMain(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
