// The dependency rules of docs/ARCHITECTURE.md, checked by scanning the includes of the tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One include directive as the source spells it. The file path uses forward slashes on each
// platform, because the rules below compare it with prefixes such as engine/physics/.
struct Include {
  std::string file;  // relative to the source root
  std::string target;
};

// Matches the source text line by line without preprocessing, so a directive in an inactive #if
// branch counts too, while one behind // does not. A folder that does not exist makes the iterator
// throw, which fails the test instead of letting it pass with nothing scanned.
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

// Judges by spelling alone, case included: btBulletDynamicsCommon.h counts, and so would a project
// header whose path begins with bt.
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
      // The two window files are named in full, so GL included from another file of
      // engine/platform/ fails.
      EXPECT_TRUE(StartsWith(i.file, "engine/render/") || i.file == "engine/platform/Window.cpp" ||
                  i.file == "engine/platform/WindowWeb.cpp")
          << i.file << " includes " << i.target;
    }
    if (IsBox2d(i.target)) {
      EXPECT_TRUE(StartsWith(i.file, "engine/fluid/")) << i.file << " includes " << i.target;
    }
    // The browser's backends sit where SDL's do.
    if (IsSdl(i.target) || IsEmscripten(i.target)) {
      EXPECT_TRUE(StartsWith(i.file, "engine/platform/") || StartsWith(i.file, "engine/input/") ||
                  StartsWith(i.file, "engine/audio/"))
          << i.file << " includes " << i.target;
    }
  }
}

// Each engine module may include only modules of a lower rank: siblings of one rank stay apart,
// so no two modules can come to need each other. A new module gets a rank here.
int EngineRank(const std::string& module) {
  // A higher rank may include a lower one: render (5) may use scene (3), but physics and audio,
  // both 4, may not use each other.
  static const std::pair<const char*, int> kRanks[] = {
      {"core", 0},    {"data", 1},  {"routine", 2}, {"tween", 2},  {"platform", 2}, {"scene", 3},
      {"physics", 4}, {"audio", 4}, {"input", 4},   {"fluid", 4},  {"render", 5}, {"ui", 6},
  };
  for (auto& [name, rank] : kRanks)
    if (module == name) return rank;
  // As the target of an include, -1 would rank below each listed module and pass the order check,
  // so EveryEngineModuleHasARank has to catch a folder that is not listed.
  return -1;
}

// "engine/ui/Ui.h" -> "ui"; "" for anything else.
std::string EngineModuleOf(const std::string& path) {
  if (!StartsWith(path, "engine/")) return "";
  // 7 is the length of "engine/". In "engine/ui/Ui.h" the next slash is at 9, so two characters
  // from 7 give "ui"; a file directly in engine/ has no second slash and gives "".
  size_t slash = path.find('/', 7);
  return slash == std::string::npos ? "" : path.substr(7, slash - 7);
}

TEST(Layering, EveryEngineModuleHasARank) {
  fs::path root(WILDCAT_SOURCE_DIR);
  for (auto& e : fs::directory_iterator(root / "engine"))
    if (e.is_directory()) {
      EXPECT_GE(EngineRank(e.path().filename().string()), 0) << e.path().filename() << " needs a rank";
    }
}

TEST(Layering, EngineModulesIncludeOnlyLowerRanks) {
  for (auto& i : IncludesUnder("engine")) {
    std::string from = EngineModuleOf(i.file), to = EngineModuleOf(i.target);
    // Targets outside the engine modules have no rank to compare, and a module may include its own
    // headers freely.
    if (to.empty() || to == from) continue;
    EXPECT_LT(EngineRank(to), EngineRank(from)) << i.file << " includes " << i.target << ": " << from << " may not reach "
                                                << to;
  }
}

// The ranks already bar fluid (4) from modules of rank 4 and above; what this adds is
// engine/platform/, which its rank of 2 would allow.
TEST(Layering, TheFluidModuleSitsOnTheSceneLayer) {
  for (auto& i : IncludesUnder("engine/fluid"))
    for (const char* u : {"engine/physics/", "engine/render/", "engine/ui/", "engine/input/", "engine/audio/", "engine/platform/"})
      EXPECT_FALSE(StartsWith(i.target, u)) << i.file << " includes " << i.target;
}

}  // namespace
