// The interior generator: the preparation it runs, the stability of what it writes, the ids the
// shipped interiors hold, and the guard that keeps a regenerated template from renumbering them.
#include "tools/interiors/InteriorBuilder.h"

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

TEST(InteriorBuilder, PreparesTheInteriorAsAnAuthorWould) {
  std::string text = Build(kLayout);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(Build(kLayout), text) << "regenerating an unchanged layout changes nothing";
  EXPECT_EQ(text.find("GroundBlock\""), std::string::npos) << "the blocks are dissolved";

  // Loaded back, as the game loads it.
  test::TempDir assets;
  assets.Write("Resources/Interiors/Test.json", text);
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

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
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
