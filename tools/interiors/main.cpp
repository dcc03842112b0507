// wildcat_interiors: writes the mine interior templates from their layouts.
//
//   wildcat_interiors [--out DIR] [--check] [--renumber] LAYOUT...
//
// Each layout (tools/layouts/MineN.layout) becomes DIR/MineN.json (DIR defaults to the source
// tree's assets/Resources/DestructibleMines). Saved progress names broken parts and emptied
// deposits by id, so an existing template is only overwritten if every id it holds stays where it
// was; --renumber allows it anyway (only before any save can refer to the interior). --check
// writes nothing and fails if a template differs from what its layout makes.
#include "tools/interiors/InteriorBuilder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace wildcat::interiors;

namespace {

bool ReadText(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: wildcat_interiors [--out DIR] [--check] [--renumber] LAYOUT...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out = fs::path(WILDCAT_SOURCE_DIR) / "assets" / "Resources" / "DestructibleMines";
  bool check = false, renumber = false;
  std::vector<std::string> layouts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--check") check = true;
    else if (a == "--renumber") renumber = true;
    else if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a.rfind("--", 0) == 0) return Usage();
    else layouts.push_back(a);
  }
  if (layouts.empty()) return Usage();

  int status = 0;
  for (const std::string& path : layouts) {
    std::string error;
    auto layout = ReadLayout(path, &error);
    if (!layout) {
      std::fprintf(stderr, "%s\n", error.c_str());
      status = 2;
      continue;
    }
    auto text = BuildInterior(*layout, &error);
    if (!text) {
      std::fprintf(stderr, "%s\n", error.c_str());
      status = 2;
      continue;
    }
    fs::path target = out / (wc::EnumName(layout->mine) + ".json");
    std::string existing;
    bool exists = ReadText(target, existing);
    if (check) {
      if (!exists || existing != *text) {
        std::fprintf(stderr,
                     "%s is not what %s makes: regenerate it (build/release/tools/wildcat_interiors "
                     "tools/layouts/*.layout) and check it in\n",
                     target.string().c_str(), path.c_str());
        status = 1;
      }
      continue;
    }
    if (exists && !renumber) {
      std::string moved = IdChange(existing, *text);
      if (!moved.empty()) {
        std::fprintf(stderr,
                     "%s: not written: %s, and saved progress refers to ids. Switch ground off with 'x' instead of "
                     "removing it, add ground and deposits only after the last ones, or pass --renumber while no save "
                     "can know this interior.\n",
                     path.c_str(), moved.c_str());
        status = 1;
        continue;
      }
    }
    fs::create_directories(out);
    std::ofstream o(target, std::ios::binary);
    o << *text;
    if (!o) {
      std::fprintf(stderr, "%s: cannot be written\n", target.string().c_str());
      status = 1;
      continue;
    }
    auto parts = PartPlaces(*text);
    std::printf("%s: %zu ground parts, %zu deposits -> %s\n", path.c_str(), parts.size(), DepositPlaces(*text).size(),
                target.string().c_str());
  }
  return status;
}
