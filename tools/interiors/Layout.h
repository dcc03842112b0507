// The text a mine interior is authored in, and its parser.
//
// A layout is a few directives and a map, one line each; a "#" followed by a space (or at the end
// of a line) starts a comment, except inside the map:
//
//   mine Mine1                      which interior this is
//   cell 0.5 0.5 1                  width, height and depth of one ground part, metres
//   seed 7                          the colour and relief variation of the parts
//   layer Clay rows 8-19 health 3 force 3.5 color #a0603a [top #5d8a3a]
//                                   a band of map rows: the parts' health, the push a breaking
//                                   part gets, their colour (and the colour of the band's first row)
//   deposit A Oil 30 RawGold 5      the goods of the deposit drawn with letter A in the map
//   map                             then one line per row of cells, top row first, up to "end":
//     #  ground   .  open cavern   x  ground switched off (its id stays taken)   A-Z  a deposit
//   end
//
// Every row of the map must be covered by exactly one layer, every letter in the map must be
// declared and every declared deposit drawn. A layout that breaks a rule is refused with the file
// and line of the fault.
#pragma once

#include "engine/core/Math.h"
#include "game/Data/Mines/MineData.h"
#include "game/FluidCustom/GoodsTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wildcat::interiors {

struct LayoutLayer {
  std::string name;
  int firstRow = 0, lastRow = 0;  // inclusive
  float health = 2;
  float breakForce = 3;
  wc::Color color{1, 1, 1, 1};
  std::optional<wc::Color> top;  // the band's first row
  int line = 0;
};

struct LayoutDeposit {
  char letter = 'A';
  GoodsTable goods;
  int line = 0;
};

struct Layout {
  std::string file;  // for messages
  MineType mine = MineType::Mine1;
  wc::Vec3 cell{0.5f, 0.5f, 1.0f};
  uint32_t seed = 1;
  std::vector<LayoutLayer> layers;
  std::vector<LayoutDeposit> deposits;  // in declaration order: their ids
  std::vector<std::string> map;       // rows, top first
  int mapLine = 0;                    // the line of the first map row

  int Columns() const { return map.empty() ? 0 : int(map[0].size()); }
  int Rows() const { return int(map.size()); }
  const LayoutLayer& LayerOfRow(int row) const;
  const LayoutDeposit* Deposit(char letter) const;
};

// The layout, or nothing with `error` set to "FILE:LINE: what is wrong".
std::optional<Layout> ParseLayout(std::string_view text, const std::string& file, std::string* error);
std::optional<Layout> ReadLayout(const std::string& path, std::string* error);

}  // namespace wildcat::interiors
