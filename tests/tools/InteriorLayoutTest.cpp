// The layout text of a mine interior: what it reads, and every kind of fault refused with its file
// and line.
#include "tools/interiors/Layout.h"

#include <gtest/gtest.h>

#include <string>

namespace wildcat::interiors {
namespace {

// A small, valid layout; faults below are made by replacing one of its lines.
const char* kLayout = R"(# a test interior
mine Mine2
cell 0.5 0.5 1
seed 3
layer Top   rows 0-1  health 2  force 3  color #8a5a34  top #6f9a3c   # grass on the first row
layer Deep  rows 2-3  health 6  force 4  color #524b5c
deposit A Oil 30 RawGold 5
map
######
#.AA.#
#.AAx#
######
end
)";

// Takes the text by value, so kLayout itself stays as it is, and changes the first occurrence of
// `from` only. A row of the fault table whose `from` no longer matches kLayout fails here by name.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // The expectation above does not stop the test, and std::string::replace throws
  // std::out_of_range when given npos, so a missing `from` returns the text unchanged.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(InteriorLayout, ReadsTheMineTheLayersTheDepositsAndTheMap) {
  std::string error;
  auto l = ParseLayout(kLayout, "Test.layout", &error);
  // Asserted, not expected: the lines below dereference the optional, which is empty when parsing
  // fails.
  ASSERT_TRUE(l) << error;
  EXPECT_EQ(l->mine, MineType::Mine2);
  EXPECT_EQ(l->seed, 3u);
  EXPECT_EQ(l->Columns(), 6);
  EXPECT_EQ(l->Rows(), 4);
  ASSERT_EQ(l->layers.size(), 2u);
  // Rows count from 0 and a layer's range includes both ends, so rows 1 and 2 check the two sides
  // of the border between "rows 0-1" and "rows 2-3".
  EXPECT_EQ(l->LayerOfRow(1).name, "Top");
  EXPECT_EQ(l->LayerOfRow(2).health, 6);
  EXPECT_TRUE(l->layers[0].top.has_value()) << "a colour is not a comment";
  ASSERT_EQ(l->deposits.size(), 1u);
  EXPECT_EQ(l->deposits[0].goods, (GoodsTable{{ItemType::Oil, 30}, {ItemType::RawGold, 5}}));
  EXPECT_EQ(l->map[2], "#.AAx#");
}

struct Fault {
  const char* name;
  // It may also be part of a line or span several; Replace finds it as plain text.
  const char* from;  // a line of kLayout
  // A std::string because one fault builds its text at run time: "seed" plus 5000 x's, the 5004
  // bytes its message counts.
  std::string to;    // what it becomes
  int line;          // where the fault is reported
  const char* says;  // a word of the message that names the rule
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
inline void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class InteriorLayoutFault : public ::testing::TestWithParam<Fault> {};

TEST_P(InteriorLayoutFault, IsRefusedNamingTheFileAndTheLine) {
  const Fault& f = GetParam();
  std::string error;
  auto l = ParseLayout(Replace(kLayout, f.from, f.to), "tools/layouts/Broken.layout", &error);
  EXPECT_FALSE(l);
  EXPECT_EQ(error.rfind("tools/layouts/Broken.layout:" + std::to_string(f.line) + ": ", 0), 0u) << error;
  EXPECT_NE(error.find(f.says), std::string::npos) << error;
}

// The last argument turns each Fault's name into its test name, so names must be unique and hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    InteriorLayout, InteriorLayoutFault,
    ::testing::Values(
        Fault{"UnknownLine", "seed 3", "sed 3", 4, "unknown line"},
        Fault{"UnknownMine", "mine Mine2", "mine Mine9", 2, "unknown mine"},
        Fault{"SecondMine", "seed 3", "mine Mine1", 4, "second"},
        Fault{"BadCellSize", "cell 0.5 0.5 1", "cell 0.5 0 1", 3, "0.25 to 10"},
        Fault{"CellTooSmallForADepositTrigger", "cell 0.5 0.5 1", "cell 0.1 0.5 1", 3, "0.25 to 10"},
        Fault{"CellTooFlatForTheRelief", "cell 0.5 0.5 1", "cell 0.5 0.5 0.05", 3, "0.25 to 10"},
        Fault{"CellBeyondAnyFloat", "cell 0.5 0.5 1", "cell 0.5 1e38 1", 3, "0.25 to 10"},
        Fault{"LayerNameNotUtf8", "layer Deep ", "layer De\xffp ", 6, "De\\xffp"},
        Fault{"LayerNameOfPunctuation", "layer Deep ", "layer \"Deep\" ", 6, "letters, digits"},
        Fault{"ControlByteIsShownEscaped", "seed 3", "seed\x1b[2J 3", 4, "seed\\x1b[2J"},
        Fault{"LongWordIsShownCut", "seed 3", "seed" + std::string(5000, 'x'), 4, "... (5004 bytes)"},
        Fault{"RowOfAnotherWidth", "#.AAx#", "#.AAx##", 11, "cells"},
        Fault{"UnknownCell", "#.AAx#", "#.AA?#", 11, "unknown map cell"},
        Fault{"EmptyLineInTheMap", "#.AAx#\n", "#.AAx#\n\n", 12, "empty line"},
        Fault{"NoEnd", "end\n", "", 12, "no \"end\""},
        Fault{"NoMap", "map\n######\n#.AA.#\n#.AAx#\n######\nend\n", "", 7, "no map"},
        Fault{"EmptyFile", kLayout, "", 1, "no map"},
        Fault{"LayerWithoutHealth", "health 6  ", "", 6, "needs rows, health, force and color"},
        Fault{"LayerBadColour", "color #524b5c", "color #52xb5c", 6, "colour"},
        Fault{"LayersOverlap", "rows 2-3", "rows 1-3", 6, "overlaps"},
        Fault{"LayerBeyondTheMap", "rows 2-3", "rows 2-4", 6, "reaches row 4"},
        Fault{"RowWithoutLayer", "rows 2-3", "rows 2-2", 12, "belongs to no layer"},
        Fault{"DepositDrawnNotDeclared", "#.AAx#", "#.BBx#", 11, "drawn but not declared"},
        Fault{"DepositDeclaredNotDrawn", "deposit A Oil 30 RawGold 5", "deposit A Oil 30 RawGold 5\ndeposit C Oil 4", 8,
              "declared but not drawn"},
        Fault{"DepositTwice", "deposit A Oil 30 RawGold 5", "deposit A Oil 30\ndeposit A Oil 4", 8, "twice"},
        Fault{"UnknownGood", "RawGold 5", "Silver 5", 7, "unknown good"},
        Fault{"WeightZero", "RawGold 5", "RawGold 0", 7, "above 0"},
        Fault{"GoodWithoutWeight", "RawGold 5", "RawGold", 7, "pairs"}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace wildcat::interiors
