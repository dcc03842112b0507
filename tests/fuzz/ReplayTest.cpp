// Every kept fuzz input, replayed through its target's entry point on every build (with or
// without clang): the seed corpus under tests/fuzz/corpus/TARGET/ and every input that ever broke
// a target under tests/fuzz/regressions/TARGET/. One test per file, named after it.
#include "tests/fuzz/Targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wildcat::fuzz {
namespace {

namespace fs = std::filesystem;

struct KeptInput {
  std::string target;
  std::string kind;  // "corpus" or "regressions"
  fs::path file;
};

// gtest names the file when a replay fails.
void PrintTo(const KeptInput& k, std::ostream* os) { *os << k.file.string(); }

std::vector<KeptInput> AllKeptInputs() {
  std::vector<KeptInput> out;
  fs::path root = fs::path(WILDCAT_SOURCE_DIR) / "tests" / "fuzz";
  for (auto& t : kTargets)
    for (const char* kind : {"corpus", "regressions"}) {
      fs::path dir = root / kind / t.name;
      std::error_code ec;
      if (!fs::is_directory(dir, ec)) continue;
      std::vector<fs::path> files;
      for (auto& e : fs::directory_iterator(dir))
        if (std::string n = e.path().filename().string(); e.is_regular_file() && n[0] != '.' && n != "README.md")
          files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (auto& f : files) out.push_back({t.name, kind, f});
    }
  return out;
}

std::string TestName(const testing::TestParamInfo<KeptInput>& info) {
  std::string name = info.param.target + "_" + info.param.kind + "_" + info.param.file.filename().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class Replay : public testing::TestWithParam<KeptInput> {};

TEST_P(Replay, KeepsEveryPromise) {
  const KeptInput& in = GetParam();
  std::ifstream f(in.file, std::ios::binary);
  ASSERT_TRUE(f) << in.file;
  std::ostringstream text;
  text << f.rdbuf();
  const Target* target = FindTarget(in.target);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->run(text.str()), "") << in.file;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, testing::ValuesIn(AllKeptInputs()), TestName);

// A folder left empty or misnamed would replay nothing and pass.
TEST(FuzzInputs, EveryTargetHasASeedCorpusAndEveryFolderATarget) {
  auto inputs = AllKeptInputs();
  for (auto& t : kTargets)
    EXPECT_TRUE(std::any_of(inputs.begin(), inputs.end(),
                            [&](const KeptInput& k) { return k.target == t.name && k.kind == std::string("corpus"); }))
        << "no seed corpus for " << t.name;
  fs::path root = fs::path(WILDCAT_SOURCE_DIR) / "tests" / "fuzz";
  for (const char* kind : {"corpus", "regressions"}) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(root / kind, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
      if (it->is_directory()) {
        EXPECT_NE(FindTarget(it->path().filename().string()), nullptr)
            << it->path() << " names no fuzz target; its inputs would never be replayed";
      }
  }
}

}  // namespace
}  // namespace wildcat::fuzz
