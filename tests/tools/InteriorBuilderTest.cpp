// The interior generator: the preparation it runs, the stability of what it writes, the ids the
// shipped interiors hold, and the guard that keeps a regenerated template from renumbering them.
#include "tools/interiors/InteriorBuilder.h"

#include "engine/fluid/Fluid.h"
#include "engine/scene/Engine.h"
#include "game/DestructibleMines/DestructibleMine.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace wildcat::interiors {
namespace {

const char* kLayout = R"(mine Mine1
cell 0.5 0.5 1
seed 5
layer Top   rows 0-1  health 2  force 3  color #8a5a34
layer Deep  rows 2-3  health 6  force 4  color #524b5c
deposit A Oil 30
deposit B Oil 10 RawGold 2
map
####x#
#.AA.#
#BB..#
######
end
)";

std::string Build(const std::string& text) {
  std::string error;
  auto layout = ParseLayout(text, "Test.layout", &error);
  EXPECT_TRUE(layout) << error;
  if (!layout) return {};
  auto built = BuildInterior(*layout, &error);
  EXPECT_TRUE(built) << error;
  return built ? *built : std::string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(InteriorBuilder, PreparesTheInteriorAsAnAuthorWould) {
  std::string text = Build(kLayout);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(Build(kLayout), text) << "regenerating an unchanged layout changes nothing";
  EXPECT_EQ(text.find("GroundBlock\""), std::string::npos) << "the blocks are dissolved";

  // Loaded back, as the game loads it.
  test::TempDir assets;
  assets.Write("Resources/Interiors/Test.json", text);
  // The pockets' oil and gold are the shipped ones.
  for (const char* file : {"Fluids/Oil.json", "Fluids/GoldPiece.json"})
    assets.Write(std::string("Resources/") + file, ReadFile(std::string(WILDCAT_SOURCE_DIR) + "/assets/Resources/" + file));
  wildcat::test::EngineFixture fx(assets.Path(), false);
  wc::TemplateRef<DestructibleMine> tpl("Interiors/Test");
  ASSERT_TRUE(tpl);
  const DestructibleMine& proto = *tpl.Prototype();
  EXPECT_EQ(proto.MineType(), MineType::Mine1);
  // Ids in map order, row by row; the switched-off cell keeps its id and its place in the list.
  ASSERT_EQ(proto.GroundBlockParts().size(), 16u);
  for (size_t i = 0; i < proto.GroundBlockParts().size(); ++i) {
    const GroundBlockPart& p = *proto.GroundBlockParts()[i];
    EXPECT_EQ(p.Id(), int(i));
    EXPECT_EQ(p.IsDisableOnStart(), i == 4) << "part " << i;
    EXPECT_EQ(p.gameObject().transform().parent()->gameObject().name(), "Ground")
        << "every part sits right under the interior's ground";
  }
  EXPECT_FLOAT_EQ(proto.GroundBlockParts()[0]->Health(), 2);
  EXPECT_FLOAT_EQ(proto.GroundBlockParts()[10]->Health(), 6) << "row 3 is in the deep layer";
  EXPECT_FLOAT_EQ(proto.GroundBlockParts()[10]->BreakForce(), 4);
  wc::Vec3 seventh = proto.GroundBlockParts()[6]->transform().localPosition();  // row 1, column 0
  EXPECT_FLOAT_EQ(seventh.x, -1.25f) << "the map is centred on x = 0";
  EXPECT_FLOAT_EQ(seventh.y, -0.75f) << "and hangs below y = 0";
  ASSERT_EQ(proto.OilDeposits().size(), 2u);
  EXPECT_EQ(proto.OilDeposits()[0]->Id(), 0);
  EXPECT_EQ(proto.OilDeposits()[1]->ItemsWeights(), (GoodsTable{{ItemType::Oil, 10}, {ItemType::RawGold, 2}}));

  // Built as on a first visit: the switched-off part is dropped, and a part breaks as it should.
  MineData record(MineType::Mine1);
  DestructibleMine* mine = tpl.Instantiate();
  mine->Construct(nullptr, record);
  EXPECT_EQ(mine->GroundBlockParts().size(), 15u);
  mine->GroundBlockParts()[0]->TakeDamage(2);
  EXPECT_EQ(record.DestroyedGroundBlocksIds, (std::vector<int>{0}));
}

// The stored lists in tests/tools/ids are what saves of released games refer to.
TEST(InteriorBuilder, TheShippedInteriorsKeepTheirStoredIds) {
  for (const char* mine : {"Mine1", "Mine2", "Mine3"}) {
    SCOPED_TRACE(mine);
    std::string text = ReadFile(std::string(WILDCAT_ASSETS_DIR) + "/Resources/DestructibleMines/" + mine + ".json");
    ASSERT_FALSE(text.empty());
    auto parts = PartPlaces(text), deposits = DepositPlaces(text);
    std::istringstream stored(ReadFile(std::string(WILDCAT_SOURCE_DIR) + "/tests/tools/ids/" + mine + ".ids"));
    size_t storedParts = 0, storedDeposits = 0;
    for (std::string line; std::getline(stored, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream in(line);
      std::string kind;
      int id = 0;
      float x = 0, y = 0;
      in >> kind >> id >> x >> y;
      auto& places = kind == "part" ? parts : deposits;
      (kind == "part" ? storedParts : storedDeposits)++;
      ASSERT_TRUE(places.count(id)) << kind << " " << id << " is gone";
      float px = 0, py = 0;
      std::sscanf(places[id].c_str(), "%f,%f", &px, &py);
      EXPECT_FLOAT_EQ(px, x) << kind << " " << id;
      EXPECT_FLOAT_EQ(py, y) << kind << " " << id;
    }
    EXPECT_EQ(storedParts, parts.size()) << "ids added since the list was stored: store them too";
    EXPECT_EQ(storedDeposits, deposits.size());
    EXPECT_GE(parts.size(), 1500u) << "a mine takes several visits";
  }
}

// Whether a point lies inside a closed outline (even-odd rule).
bool Inside(const std::vector<wc::Vec2>& loop, wc::Vec2 p) {
  bool in = false;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const wc::Vec2 a = loop[i], b = loop[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Two cells of a pocket that meet only at a corner give that corner two ways on; its walls are
// still closed loops (once, one of them came out empty and the interior did not build).
TEST(InteriorBuilder, APocketThatTouchesItselfAtACornerGetsClosedWalls) {
  std::string text = Build(R"(mine Mine1
cell 0.5 0.5 1
layer T rows 0-2 health 2 force 3 color #808080
deposit C Oil 3
map
#.CCCC.#
#.CCC#.#
#.CCCC##
end
)");
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("\"name\": \"Wall 0\""), std::string::npos);
}

// Every pocket of the shipped interiors holds its oil: the emitter makes exactly the particles
// the deposit asks for, every one of them is born inside the cavity's walls (a point outside
// would fall through the mine for ever), and the pump docks inside the cavity, below the middle.
TEST(InteriorBuilder, TheShippedPocketsHoldTheirOilInsideTheirWalls) {
  wildcat::test::EngineFixture fx(wildcat::test::RealAssets(), false);
  for (const char* mine : {"Mine1", "Mine2", "Mine3"}) {
    wc::TemplateRef<DestructibleMine> tpl(std::string("DestructibleMines/") + mine);
    ASSERT_TRUE(tpl) << mine;
    DestructibleMine* interior = tpl.Instantiate();
    ASSERT_FALSE(interior->OilDeposits().empty());
    for (auto& deposit : interior->OilDeposits()) {
      SCOPED_TRACE(std::string(mine) + " deposit " + std::to_string(deposit->Id()));
      CustomFluidEmitter* emitter = deposit->FluidActor();
      ASSERT_NE(emitter, nullptr);
      auto* solver = emitter->solver();
      ASSERT_NE(solver, nullptr);
      EXPECT_EQ(solver->gameObject().transform().parent(), &deposit->transform()) << "a solver of its own";
      const wc::Transform& space = solver->transform();
      std::vector<std::vector<wc::Vec2>> loops;
      for (auto* wall : solver->gameObject().GetComponentsInChildren<wc::FluidCollider2D>(true)) {
        std::vector<wc::Vec2> loop;
        for (wc::Vec2 q : wall->shape().points)
          loop.push_back(wc::Vec2(space.InverseTransformPoint(wall->transform().TransformPoint(wc::Vec3(q, 0)))));
        loops.push_back(loop);
      }
      ASSERT_FALSE(loops.empty());
      auto inCavity = [&](wc::Vec2 p) {
        int n = 0;
        for (auto& loop : loops) n += Inside(loop, p) ? 1 : 0;
        return n % 2 == 1;
      };
      auto shapes = solver->gameObject().GetComponentsInChildren<wc::FluidEmitterShapeBox>(true);
      ASSERT_FALSE(shapes.empty());
      const float size = emitter->sourceBlueprint()->particleSize, r = size / 2;
      std::vector<wc::Vec2> points;
      for (auto* shape : shapes) {
        shape->particleSize = size;
        shape->GenerateDistribution();
        for (auto& point : shape->distribution)
          points.push_back(wc::Vec2(space.InverseTransformPoint(shape->transform().TransformPoint(wc::Vec3(point.position)))));
      }
      EXPECT_EQ(int(points.size()), emitter->particleCount()) << "one slot a point";
      EXPECT_EQ(deposit->ParticlesToFill(), emitter->particleCount()) << "the fill takes every slot";
      EXPECT_EQ(deposit->ParticleCount(), 0) << "filled when it starts, not before";
      int outside = 0, crowded = 0;
      for (size_t i = 0; i < points.size(); ++i) {
        const wc::Vec2 p = points[i];
        for (wc::Vec2 corner : {p + wc::Vec2(-r, -r), p + wc::Vec2(r, -r), p + wc::Vec2(-r, r), p + wc::Vec2(r, r)})
          outside += inCavity(corner) ? 0 : 1;
        // Two rows' boxes overlapping would start particles on top of each other, and the pocket
        // would burst as it fills.
        for (size_t j = i + 1; j < points.size(); ++j) crowded += glm::length(points[j] - p) < 0.99f * size ? 1 : 0;
      }
      EXPECT_EQ(crowded, 0) << "points closer than the rest spacing";
      // It looks full: the oil at rest spacing covers most of the cavity, with air left above.
      double area = 0;
      for (auto& loop : loops)
        for (size_t k = 0; k < loop.size(); ++k) {
          const wc::Vec2 a = loop[k], b = loop[(k + 1) % loop.size()];
          area += 0.5 * (double(a.x) * b.y - double(b.x) * a.y);
        }
      const double filled = double(points.size()) * size * size / std::abs(area);
      EXPECT_GT(filled, 0.6) << "of the cavity";
      EXPECT_LT(filled, 0.9) << "of the cavity";
      EXPECT_EQ(outside, 0) << "particle corners outside the walls";
      const wc::Vec2 dock(space.InverseTransformPoint(deposit->OilBottomPosition()));
      EXPECT_TRUE(inCavity(dock)) << "docking point " << dock.x << "," << dock.y;
      EXPECT_LT(dock.y, 0);
    }
    wc::Destroy(interior->gameObject());
    fx.Frames(1);
  }
}

struct Edit {
  const char* name;
  std::vector<std::pair<std::string, std::string>> replace;
  bool renumbers;
};
inline void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

class InteriorEdit : public ::testing::TestWithParam<Edit> {};

TEST_P(InteriorEdit, IsAllowedOnlyIfEveryIdStaysWhereItWas) {
  const Edit& e = GetParam();
  std::string edited = kLayout;
  for (auto& [from, to] : e.replace) edited.replace(edited.find(from), from.size(), to);
  std::string change = IdChange(Build(kLayout), Build(edited));
  EXPECT_EQ(!change.empty(), e.renumbers) << change;
}

INSTANTIATE_TEST_SUITE_P(
    InteriorBuilder, InteriorEdit,
    ::testing::Values(Edit{"SwitchingGroundOff", {{"#BB..#", "xBB..#"}}, false},
                      Edit{"NewRowsBelowTheLast", {{"######\nend", "######\n######\nend"}, {"rows 2-3", "rows 2-4"}}, false},
                      Edit{"ANewDepositAfterTheLast",
                           {{"deposit B Oil 10 RawGold 2\n", "deposit B Oil 10 RawGold 2\ndeposit C Oil 5\n"},
                            {"######\nend", "######\n#CC###\nend"},
                            {"rows 2-3", "rows 2-4"}},
                           false},
                      Edit{"ACavernCutIntoTheGround", {{"####x#", "##..x#"}}, true},
                      Edit{"GroundFillingACavern", {{"#BB..#", "#BB#.#"}}, true},
                      Edit{"DepositsSwapped",
                           {{"deposit A Oil 30\ndeposit B Oil 10 RawGold 2\n", "deposit B Oil 10 RawGold 2\ndeposit A Oil 30\n"}},
                           true}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace wildcat::interiors
