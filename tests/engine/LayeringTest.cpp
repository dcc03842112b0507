// The dependency rules of docs/ARCHITECTURE.md, checked by scanning the includes of the tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;  // relative to the source root
  std::string target;
};

std::vector<Include> IncludesUnder(const std::string& folder) {
  std::vector<Include> out;
  fs::path root(WILDCAT_SOURCE_DIR);
  std::regex inc(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  for (auto& e : fs::recursive_directory_iterator(root / folder)) {
    if (!e.is_regular_file()) continue;
    auto ext = e.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(e.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, inc)) out.push_back({fs::relative(e.path(), root).generic_string(), m[1]});
  }
  return out;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

bool IsBullet(const std::string& t) { return StartsWith(t, "bt") || t.find("Bullet") != std::string::npos || StartsWith(t, "LinearMath"); }
bool IsGl(const std::string& t) { return StartsWith(t, "epoxy/") || StartsWith(t, "GL/") || StartsWith(t, "GLES"); }
bool IsSdl(const std::string& t) { return StartsWith(t, "SDL"); }
bool IsBox2d(const std::string& t) { return StartsWith(t, "box2d/"); }
bool IsEmscripten(const std::string& t) { return StartsWith(t, "emscripten"); }

TEST(Layering, TheGameTalksToEngineTypesOnly) {
  for (auto& i : IncludesUnder("game")) {
    EXPECT_FALSE(IsSdl(i.target) || IsGl(i.target) || IsBullet(i.target) || IsBox2d(i.target) || IsEmscripten(i.target))
        << i.file << " includes " << i.target;
    EXPECT_FALSE(StartsWith(i.target, "app/")) << i.file << " includes " << i.target;
  }
}

TEST(Layering, TheEngineKnowsNothingOfTheGame) {
  for (auto& i : IncludesUnder("engine"))
    EXPECT_FALSE(StartsWith(i.target, "game/") || StartsWith(i.target, "app/")) << i.file << " includes " << i.target;
}

TEST(Layering, EachThirdPartyLibraryStaysBehindItsModule) {
  for (auto& i : IncludesUnder("engine")) {
    if (IsBullet(i.target)) {
      EXPECT_TRUE(StartsWith(i.file, "engine/physics/")) << i.file << " includes " << i.target;
    }
    if (IsGl(i.target)) {
      EXPECT_TRUE(StartsWith(i.file, "engine/render/") || i.file == "engine/platform/Window.cpp" ||
                  i.file == "engine/platform/WindowWeb.cpp")
          << i.file << " includes " << i.target;
    }
    // The browser's backends sit where SDL's do.
    if (IsSdl(i.target) || IsEmscripten(i.target)) {
      EXPECT_TRUE(StartsWith(i.file, "engine/platform/") || StartsWith(i.file, "engine/input/") ||
                  StartsWith(i.file, "engine/audio/"))
          << i.file << " includes " << i.target;
    }
  }
}

TEST(Layering, TheLowerEngineLayersDoNotReachUp) {
  // core and data are the bottom; routine and tween sit on them; scene on those.
  const char* upper[] = {"engine/scene/", "engine/physics/", "engine/render/", "engine/ui/", "engine/input/",
                         "engine/audio/", "engine/platform/"};
  for (const char* folder : {"engine/core", "engine/data", "engine/routine", "engine/tween"})
    for (auto& i : IncludesUnder(folder))
      for (const char* u : upper)
        EXPECT_FALSE(StartsWith(i.target, u)) << i.file << " includes " << i.target;
}

}  // namespace
