#include "tools/interiors/InteriorBuilder.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "game/DestructibleMines/DestructibleMine.h"
#include "game/MiningLogic/Ground/GroundBlock.h"
#include "game/MiningLogic/Ground/GroundBlockPart.h"
#include "tools/interiors/TemplateWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <set>

namespace wildcat::interiors {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Colours and looks of what is not ground; why these values: docs/TUNING.md (Mine interiors).
constexpr const char* kBackdrop = "#3b291d";
constexpr const char* kBedrock = "#2d2a30";
constexpr const char* kOil = "#1a1512";
constexpr float kFrame = 1.0f;  // thickness of the bedrock walls and floor
constexpr float kTriggerInset = 0.1f;

// A small deterministic hash of a cell, so a part's look depends on its place and the seed only.
uint32_t Hash(uint32_t seed, int row, int column, uint32_t salt) {
  uint32_t h = seed * 0x9E3779B1u ^ uint32_t(row) * 0x85EBCA77u ^ uint32_t(column) * 0xC2B2AE3Du ^ salt * 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
// Uniform in [-1, 1].
float Signed(uint32_t h) { return float(h % 2001u) / 1000.0f - 1.0f; }
// Rounded to hundredths: the written numbers stay short and read back exactly the same.
float Hundredths(float v) { return std::round(v * 100.0f) / 100.0f; }
float Thousandths(float v) { return std::round(v * 1000.0f) / 1000.0f; }

std::string HexOf(wc::Color c) {
  auto b = [](float v) { return std::clamp(int(std::lround(v * 255.0f)), 0, 255); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(c.r), b(c.g), b(c.b));
  return buf;
}

Json Vec(float x, float y, float z) { return Json::array({Hundredths(x), Hundredths(y), Hundredths(z)}); }

Json Renderer(const std::string& mesh, const std::string& color, bool castShadows = true) {
  Json r = {{"type", "MeshRenderer"}, {"mesh", mesh}, {"color", color}};
  if (!castShadows) r["castShadows"] = false;
  return r;
}

struct Geometry {
  float w, h, d;  // a cell
  float left;     // x of the map's left edge (the map is centred on x = 0)
  float width, depth;
  float X(int column) const { return left + (float(column) + 0.5f) * w; }
  float Y(int row) const { return -(float(row) + 0.5f) * h; }
};

Geometry GeometryOf(const Layout& l) {
  Geometry g{l.cell.x, l.cell.y, l.cell.z, 0, 0, 0};
  g.width = float(l.Columns()) * g.w;
  g.depth = float(l.Rows()) * g.h;
  g.left = -g.width / 2;
  return g;
}

// The colour of a ground part: its layer's, a little darker deeper in the band, varied per part.
std::string PartColor(const Layout& l, const LayoutLayer& layer, int row, int column) {
  wc::Color base = (row == layer.firstRow && layer.top) ? *layer.top : layer.color;
  float band = float(std::max(1, layer.lastRow - layer.firstRow));
  float shade = 1.0f - 0.14f * float(row - layer.firstRow) / band;
  float vary = 1.0f + 0.07f * Signed(Hash(l.seed, row, column, 1));
  float warm = 0.025f * Signed(Hash(l.seed, row, column, 2));
  wc::Color c(base.r * shade * vary * (1 + warm), base.g * shade * vary, base.b * shade * vary * (1 - warm), 1);
  return HexOf(c);
}

Json Part(const Layout& l, const Geometry& g, const LayoutLayer& layer, int row, int column, bool on) {
  // The face towards the camera stands a little forward or back: a hand-cut, low-poly relief.
  float relief = Hundredths(0.08f * Signed(Hash(l.seed, row, column, 3)));
  Json part = {{"name", "Part " + std::to_string(row) + "," + std::to_string(column)},
               {"position", Vec(g.X(column), g.Y(row), -relief / 2)},
               {"scale", Vec(g.w, g.h, g.d + relief)}};
  if (!on) part["active"] = false;
  part["components"] = Json::array({
      {{"type", "GroundBlockPart"},
       {"_currentId", 0},
       {"_breakForce", 0},
       {"_rigidbody", nullptr},
       {"_collider", nullptr},
       {"_blockHealth", layer.health}},
      {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}, {"startAsleep", true}},
      {{"type", "BoxCollider"}},
      Renderer("box", PartColor(l, layer, row, column)),
  });
  return part;
}

struct Box {
  int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
};

// The oil's look and the values of its deposits; why these: docs/TUNING.md (Oil deposits).
constexpr const char* kOilMaterial = "Fluids/Oil";
constexpr const char* kGoldPiece = "Fluids/GoldPiece";
constexpr float kOilParticle = 0.08f;   // the particle size of Fluids/Oil (the rest spacing)
constexpr float kOilFill = 0.8f;        // of the cavity's area, from its floor up: air above shows the surface
constexpr float kOilZ = -0.25f;         // the oil's plane, in front of the pocket's middle
constexpr float kBottomLift = 0.3f;     // the pump's docking point above the pocket's floor
constexpr float kRemoveDistance = 0.35f;
constexpr float kMaxSpeed = 12.0f;
constexpr float kDistanceToShow = 9.0f;
constexpr float kGoldSuckTime = 0.45f;

// The open cells of a deposit's cavity: its letters and the cavern cells joined to them within one
// cell of the letters' box (the authored halo around a pocket), so the oil lies against the ground
// that is drawn.
std::set<std::pair<int, int>> Cavity(const Layout& l, char letter, const Box& b) {
  auto open = [&](int r, int c) {
    if (r < b.top - 1 || r > b.bottom + 1 || c < b.left - 1 || c > b.right + 1) return false;
    if (r < 0 || r >= l.Rows() || c < 0 || c >= l.Columns()) return false;
    char ch = l.map[size_t(r)][size_t(c)];
    return ch == letter || ch == '.';
  };
  std::set<std::pair<int, int>> cells;
  std::vector<std::pair<int, int>> todo;
  for (int r = b.top; r <= b.bottom; ++r)
    for (int c = b.left; c <= b.right; ++c)
      if (l.map[size_t(r)][size_t(c)] == letter) todo.emplace_back(r, c);
  while (!todo.empty()) {
    auto [r, c] = todo.back();
    todo.pop_back();
    if (!open(r, c) || !cells.insert({r, c}).second) continue;
    todo.insert(todo.end(), {{r + 1, c}, {r - 1, c}, {r, c + 1}, {r, c - 1}});
  }
  return cells;
}

// The cavity's outline as closed loops of cell corners (column, row), counter-clockwise in the
// world (rows go down), with the corners along straight runs left out.
std::vector<std::vector<std::pair<int, int>>> Outline(const std::set<std::pair<int, int>>& cells) {
  using P = std::pair<int, int>;
  // A corner where two cells of the cavity meet only diagonally has two ways on.
  std::multimap<P, P> next;
  auto in = [&](int r, int c) { return cells.count({r, c}) > 0; };
  for (auto [r, c] : cells) {
    if (!in(r + 1, c)) next.insert({{c, r + 1}, {c + 1, r + 1}});
    if (!in(r, c + 1)) next.insert({{c + 1, r + 1}, {c + 1, r}});
    if (!in(r - 1, c)) next.insert({{c + 1, r}, {c, r}});
    if (!in(r, c - 1)) next.insert({{c, r}, {c, r + 1}});
  }
  std::set<P> pinched;
  for (auto& [corner, to] : next)
    if (next.count(corner) > 1) pinched.insert(corner);
  std::vector<std::vector<P>> loops;
  while (!next.empty()) {
    std::vector<P> loop;
    P at = next.begin()->first, from = at;
    for (;;) {
      auto [first, end] = next.equal_range(at);
      auto way = first;
      if (pinched.count(at) && !loop.empty()) {
        // The way that turns left (the cavity is on the left) keeps to the cells it came along.
        P left{at.second - from.second, from.first - at.first};
        way = end;
        for (auto it = first; it != end; ++it)
          if (it->second == P{at.first + left.first, at.second + left.second}) way = it;
      }
      if (way == end) break;
      loop.push_back(at);
      from = at;
      at = way->second;
      next.erase(way);
    }
    std::vector<P> corners;
    for (size_t i = 0; i < loop.size(); ++i) {
      P a = loop[(i + loop.size() - 1) % loop.size()], p = loop[i], z = loop[(i + 1) % loop.size()];
      if ((a.first == p.first && p.first == z.first) || (a.second == p.second && p.second == z.second)) continue;
      corners.push_back(p);
    }
    loops.push_back(corners);
  }
  return loops;
}

Json Deposit(const Layout& l, const Geometry& g, const LayoutDeposit& d, const Box& b) {
  float cx = (g.X(b.left) + g.X(b.right)) / 2, cy = (g.Y(b.top) + g.Y(b.bottom)) / 2;
  float sx = float(b.right - b.left + 1) * g.w, sy = float(b.bottom - b.top + 1) * g.h;
  Json goods = Json::object();
  for (auto& [type, weight] : d.goods) goods[wc::EnumName(type)] = weight;
  const std::string key = std::string("dep") + d.letter;  // authored ids; the writer renames them
  auto ref = [&](const char* what) { return "#" + key + what; };

  // The oil fills the cavity (the letters and the cavern cells around them) from its floor up to
  // kOilFill of its area, as a pocket looks at rest: one box of particles at rest spacing for each
  // run of open cells in a row, a little clear of the cells' edges so that no particle starts
  // inside a wall or on top of the next row's. Half a spacing more than whole particles, so a
  // box's point count is exactly nx x ny.
  const float s = kOilParticle, inset = 0.6f * s;
  const std::set<std::pair<int, int>> cavity = Cavity(l, d.letter, b);
  std::map<int, std::vector<std::pair<int, int>>> runs;  // row -> [first, last] columns
  for (auto [r, c] : cavity) {
    auto& row = runs[r];
    if (!row.empty() && row.back().second + 1 == c) row.back().second = c;
    else row.emplace_back(c, c);
  }
  float toFill = kOilFill * float(cavity.size()) * g.w * g.h;
  Json shapes = Json::array(), shapeObjects = Json::array();
  int particles = 0;
  for (auto it = runs.rbegin(); it != runs.rend() && toFill > 0; ++it) {
    const int r = it->first;
    float width = 0;
    for (auto [c0, c1] : it->second) width += float(c1 - c0 + 1) * g.w;
    const float height = std::min(g.h, toFill / width);
    toFill -= height * width;
    const float y0 = -float(r + 1) * g.h - cy + inset, y1 = y0 - inset + height - inset;
    if (y1 < y0) break;
    const int ny = int((y1 - y0) / s + 1e-3f) + 1;
    for (auto [c0, c1] : it->second) {
      const float x0 = g.left + float(c0) * g.w - cx + inset, x1 = g.left + float(c1 + 1) * g.w - cx - inset;
      const int nx = int((x1 - x0) / s + 1e-3f) + 1;
      const std::string id = key + "shape" + std::to_string(shapes.size());
      shapeObjects.push_back(
          {{"name", "Shape " + std::to_string(shapes.size())},
           {"id", id},
           {"position", Json::array({Thousandths((x0 + x1) / 2), Thousandths(y0 + float(ny - 1) * s / 2), 0})},
           {"components", Json::array({{{"type", "FluidEmitterShapeBox"},
                                        {"size", Json::array({(float(nx) + 0.5f) * s, (float(ny) + 0.5f) * s})},
                                        {"color", kOil}}})}});
      shapes.push_back("#" + id);
      particles += nx * ny;
    }
  }

  Json system = Json::array();
  system.push_back({{"name", "Emitter"},
                    {"id", key + "emitter"},
                    {"components", Json::array({{{"type", "CustomFluidEmitter"},
                                                 {"capacity", particles},
                                                 {"emitterBlueprint", kOilMaterial},
                                                 {"speed", 0},
                                                 {"emitterShapes", shapes}}})},
                    {"children", shapeObjects}});
  // The walls: the cavity's outline as closed chains in the oil's plane.
  Json walls = Json::array();
  int lowest = b.bottom;
  for (auto [r, c] : cavity)
    if (c == (b.left + b.right) / 2) lowest = std::max(lowest, r);
  for (const auto& loop : Outline(cavity)) {
    Json points = Json::array();
    for (auto [c, r] : loop)
      points.push_back(Json::array({Hundredths(g.left + float(c) * g.w - cx), Hundredths(-float(r) * g.h - cy)}));
    std::string name = "Wall " + std::to_string(walls.size());
    system.push_back({{"name", name},
                      {"id", key + "wall" + std::to_string(walls.size())},
                      {"components", Json::array({{{"type", "FluidCollider2D"}, {"shape", "chain"}, {"points", points}, {"loop", true}}})}});
    walls.push_back(ref(("wall" + std::to_string(walls.size())).c_str()));
  }
  const float floorY = -float(lowest + 1) * g.h - cy;

  // Gold floats low in the oil, a little in front of it; a few more spawn points than pieces.
  int gold = d.goods.count(ItemType::RawGold) ? std::clamp(d.goods.at(ItemType::RawGold) / 2 + 2, 2, 10) : 0;
  Json points = Json::array();
  for (int i = 0; gold > 0 && i < gold + 2; ++i) {
    float gx = 0.42f * sx * Signed(Hash(l.seed, d.letter, i, 4));
    float gy = -0.22f * sy + 0.16f * sy * Signed(Hash(l.seed, d.letter, i, 5));
    std::string name = "Gold Point " + std::to_string(i);
    system.push_back({{"name", name}, {"id", key + "goldpoint" + std::to_string(i)}, {"position", Vec(gx, gy, -0.12f)}});
    points.push_back(ref(("goldpoint" + std::to_string(i)).c_str()));
  }

  Json children = Json::array();
  children.push_back({{"name", "Oil"},
                      {"id", key + "oil"},
                      {"position", Vec(0, 0, kOilZ)},
                      {"components", Json::array({{{"type", "FluidSolver"}, {"gravity", Json::array({0, -4})}},
                                                  {{"type", "FluidRenderer"}, {"gloss", 0.9}}})},
                      {"children", system}});
  children.push_back({{"name", "Bottom"}, {"id", key + "bottom"}, {"position", Vec(0, floorY + kBottomLift, 0)}});
  children.push_back({{"name", "Suck Sound"},
                      {"id", key + "sucksound"},
                      {"components", Json::array({{{"type", "AudioSource"}, {"loop", true}, {"volume", 0.7}},
                                                  {{"type", "SoundPlayer"}, {"_audioClip", "pumpSuck"}}})}});
  children.push_back({{"name", "Gold Sound"},
                      {"id", key + "goldsound"},
                      {"components", Json::array({{{"type", "AudioSource"}, {"pitch", 1.5}, {"volume", 0.6}},
                                                  {{"type", "SoundPlayer"}, {"_audioClip", "whoosh"}}})}});

  Json deposit = {{"type", "OilDeposit"},
                  {"_id", 0},
                  {"_itemsWeights", goods},
                  {"_fluidActor", ref("emitter")},
                  {"_particlesCount", particles},
                  {"_goldParticlesCount", gold},
                  {"_distancePartsForRemove", kRemoveDistance},
                  {"_maxSpeed", kMaxSpeed},
                  {"_goldParticlesController", "#" + key},
                  {"_disableOilSystemController", "#" + key},
                  {"_wallColliders", walls},
                  {"_triggerCollider", "#" + key},
                  {"_bottomPoint", ref("bottom")},
                  {"_suckSound", ref("sucksound")},
                  {"_emptiedSound", "#emptiedsound"}};
  Json goldController = {{"type", "GoldParticlesController"},
                         {"_goldPrefab", kGoldPiece},
                         {"_goldPartsHolder", ref("oil")},
                         {"_goldSpawnPoints", points},
                         {"_suckTime", kGoldSuckTime},
                         {"_flySound", ref("goldsound")}};
  Json visibility = {{"type", "DisableOilSystemController"},
                     {"_oilSystemHolder", ref("oil")},
                     {"_customFluidEmitter", ref("emitter")},
                     {"_distanceToShow", kDistanceToShow}};
  return {{"name", std::string("Deposit ") + d.letter},
          {"id", key},
          {"position", Vec(cx, cy, 0)},
          {"components", Json::array({deposit,
                                      // Inset from the ground around it: a trigger touching the
                                      // parts' boxes would pair with each of them.
                                      {{"type", "BoxCollider"},
                                       {"isTrigger", true},
                                       {"size", Vec(sx - 2 * kTriggerInset, sy - 2 * kTriggerInset, g.d)}},
                                      goldController, visibility})},
          {"children", children}};
}

Json Wall(const std::string& name, float x, float y, float sx, float sy, float sz) {
  return {{"name", name},
          {"position", Vec(x, y, 0)},
          {"scale", Vec(sx, sy, sz)},
          {"components", Json::array({{{"type", "BoxCollider"}}, Renderer("box", kBedrock)})}};
}

}  // namespace

std::string AuthoredTemplate(const Layout& l) {
  Geometry g = GeometryOf(l);
  std::string mine = wc::EnumName(l.mine);

  Json blocks = Json::array();
  for (int r = 0; r < l.Rows(); ++r) {
    const LayoutLayer& layer = l.LayerOfRow(r);
    Json parts = Json::array();
    for (int c = 0; c < l.Columns(); ++c) {
      char ch = l.map[size_t(r)][size_t(c)];
      if (ch == '#' || ch == 'x') parts.push_back(Part(l, g, layer, r, c, ch == '#'));
    }
    if (parts.empty()) continue;
    blocks.push_back({{"name", "Row " + std::to_string(r) + " (" + layer.name + ")"},
                      {"components", Json::array({{{"type", "GroundBlock"}}})},
                      {"children", parts}});
  }

  std::map<char, Box> boxes;
  for (int r = 0; r < l.Rows(); ++r)
    for (int c = 0; c < l.Columns(); ++c) {
      char ch = l.map[size_t(r)][size_t(c)];
      if (ch < 'A' || ch > 'Z') continue;
      Box& b = boxes[ch];
      b.top = std::min(b.top, r), b.bottom = std::max(b.bottom, r);
      b.left = std::min(b.left, c), b.right = std::max(b.right, c);
    }
  Json deposits = Json::array();
  for (const auto& d : l.deposits) deposits.push_back(Deposit(l, g, d, boxes[d.letter]));

  Json frame = Json::array({
      {{"name", "Backdrop"},
       {"position", Vec(0, -g.depth / 2, g.d / 2 + 0.1f)},
       {"scale", Vec(g.width + 2 * kFrame, g.depth + kFrame, 0.2f)},
       {"components", Json::array({Renderer("box", kBackdrop, false)})}},
      Wall("Left Wall", g.left - kFrame / 2, -g.depth / 2 + 0.25f, kFrame, g.depth + 0.5f, g.d),
      Wall("Right Wall", -g.left + kFrame / 2, -g.depth / 2 + 0.25f, kFrame, g.depth + 0.5f, g.d),
      Wall("Floor", 0, -g.depth - kFrame / 2, g.width + 2 * kFrame, kFrame, g.d),
  });

  Json effects = Json::array({
      {{"name", "Break Sound"},
       {"id", "sound"},
       {"components", Json::array({{{"type", "AudioSource"}},
                                   {{"type", "SoundPlayer"},
                                    {"_audioClip", "crumble"},
                                    {"_isRandomVolumeValue", true},
                                    {"_randomAreaForVolumeValue", Json::array({0.55, 0.85})}}})}},
      {{"name", "Break Dust"},
       {"id", "dust"},
       {"components", Json::array({{{"type", "ParticleSystem"},
                                    {"playOnAwake", false},
                                    {"looping", false},
                                    {"rate", 0},
                                    {"lifetime", 0.7},
                                    {"startSpeed", 2.2},
                                    {"startSize", 0.22},
                                    {"endSize", 0.04},
                                    {"startColor", "#a08060d0"},
                                    {"endColor", "#a0806000"},
                                    {"gravity", 0.5},
                                    {"shape", "sphere"},
                                    {"radius", 0.2},
                                    {"maxParticles", 160}}})}},
      // Outside the deposits, which are gone by the time it plays.
      {{"name", "Emptied Sound"},
       {"id", "emptiedsound"},
       {"components", Json::array({{{"type", "AudioSource"}, {"volume", 0.8}},
                                   {{"type", "SoundPlayer"}, {"_audioClip", "drained"}}})}},
  });

  Json root = {
      {"name", mine + " Interior"},
      {"id", "root"},
      {"components", Json::array({{{"type", "DestructibleMine"},
                                   {"_mineType", mine},
                                   {"_collectedOilCounter", "#root"},
                                   {"_groundBlockParts", Json::array()},
                                   {"_oilDeposits", Json::array()},
                                   {"_destructibleMineLoader", "#root"},
                                   {"_breakSound", "#sound"},
                                   {"_breakDust", "#dust"}},
                                  {{"type", "CollectedOilCounter"}},
                                  {{"type", "DestructibleMineLoader"}}})},
      {"children", Json::array({{{"name", "Ground"}, {"children", blocks}},
                                {{"name", "Deposits"}, {"children", deposits}},
                                {{"name", "Frame"}, {"children", frame}},
                                {{"name", "Effects"}, {"children", effects}}})},
  };
  return root.dump(1) + "\n";
}

namespace {

// A scratch assets folder for the authored template, removed with the object.
struct Scratch {
  Scratch() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("wildcat-interior-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir / "Resources" / "Authoring");
    // The oil's material and the gold piece are the shipped ones, so what the template refers to
    // loads while it is prepared.
    std::error_code ec;
    fs::create_directory_symlink(fs::path(WILDCAT_INTERIORS_ASSETS) / "Resources" / "Fluids", dir / "Resources" / "Fluids", ec);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

std::string IdFor(const wc::GameObject& g) {
  if (auto* p = g.GetComponent<GroundBlockPart>()) return "p" + std::to_string(p->Id());
  if (auto* d = g.GetComponent<OilDeposit>()) return "d" + std::to_string(d->Id());
  if (g.GetComponent<DestructibleMine>()) return "root";
  // What belongs to a deposit is named after it, so every deposit's emitter, walls and points
  // have ids of their own.
  std::string id;
  for (const wc::Transform* t = g.transform().parent(); t; t = t->parent())
    if (auto* d = t->gameObject().GetComponent<OilDeposit>()) {
      id = "d" + std::to_string(d->Id());
      break;
    }
  for (char c : g.name())
    if (std::isalnum(static_cast<unsigned char>(c))) id += char(std::tolower(static_cast<unsigned char>(c)));
  return id;
}

}  // namespace

std::optional<std::string> BuildInterior(const Layout& l, std::string* error) {
  Scratch scratch;
  {
    std::ofstream out(scratch.dir / "Resources" / "Authoring" / "Interior.json", std::ios::binary);
    out << AuthoredTemplate(l);
  }
  wc::ScopedReportCapture reports;
  std::string result;
  {
    wc::Engine engine(wc::Engine::Options{scratch.dir});
    wc::TemplateRef<DestructibleMine> authored("Authoring/Interior");
    DestructibleMine* mine = authored.Instantiate();
    if (!mine) {
      if (error) {
        *error = l.file + ": the authored interior did not load";
        for (auto& r : reports.Reports()) *error += "\n  " + r.message;
      }
      return std::nullopt;
    }
    // The preparation, as an author runs it on the interior.
    std::vector<GroundBlock*> blocks = mine->gameObject().GetComponentsInChildren<GroundBlock>(true);
    for (GroundBlock* block : blocks) {
      block->InitializeBlockParts();
      block->SetColliderToBlockPart();
      // A block is one map row, so one layer.
      int row = std::stoi(block->gameObject().name().substr(4));
      float force = l.LayerOfRow(row).breakForce;
      for (auto& part : block->BlockParts()) {
        part->Initialize(force);
        part->InitializeDisableState();
      }
    }
    mine->CollectGroundBlockParts();
    mine->InitializeIdsForGroundParts();
    mine->CollectOilDeposits();
    mine->InitializeIdsForOilDeposits();
    for (GroundBlock* block : blocks) block->Delete();
    result = WriteTemplate(mine->gameObject(), IdFor);
  }
  for (auto& r : reports.Reports())
    if (r.level == wc::Report::Level::Error) {
      if (error) *error = l.file + ": preparing the interior failed: " + r.message;
      return std::nullopt;
    }
  return result;
}

namespace {

std::map<int, std::string> Places(const std::string& text, const char* type, const char* idField) {
  std::map<int, std::string> out;
  Json root = Json::parse(text, nullptr, false, true);
  if (root.is_discarded()) return out;
  std::vector<const Json*> stack{&root};
  while (!stack.empty()) {
    const Json* o = stack.back();
    stack.pop_back();
    if (!o->is_object()) continue;
    if (o->contains("components"))
      for (auto& c : (*o)["components"])
        if (c.value("type", "") == std::string(type) && c.contains(idField)) {
          auto pos = o->value("position", Json::array({0, 0, 0}));
          out[c[idField].get<int>()] = pos[0].dump() + "," + pos[1].dump();
        }
    if (o->contains("children"))
      for (auto& ch : (*o)["children"]) stack.push_back(&ch);
  }
  return out;
}

}  // namespace

std::map<int, std::string> PartPlaces(const std::string& text) { return Places(text, "GroundBlockPart", "_currentId"); }
std::map<int, std::string> DepositPlaces(const std::string& text) { return Places(text, "OilDeposit", "_id"); }

namespace {
std::string Moved(const char* what, const std::map<int, std::string>& before, const std::map<int, std::string>& after) {
  for (auto& [id, place] : before) {
    auto it = after.find(id);
    if (it == after.end()) return std::string(what) + " " + std::to_string(id) + " (at " + place + ") would disappear";
    if (it->second != place)
      return std::string(what) + " " + std::to_string(id) + " would move from " + place + " to " + it->second;
  }
  return {};
}
}  // namespace

std::string IdChange(const std::string& before, const std::string& after) {
  std::string moved = Moved("part", PartPlaces(before), PartPlaces(after));
  return moved.empty() ? Moved("deposit", DepositPlaces(before), DepositPlaces(after)) : moved;
}

}  // namespace wildcat::interiors
