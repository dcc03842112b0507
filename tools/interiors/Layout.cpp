/*
 * Turns layout text into a Layout in two passes: one reads the lines in order and refuses a fault
 * local to a line, the next checks the rules that tie layers, deposits and map together. Both
 * report through one exception, caught at a single place and turned into the error string, so a
 * caller gets either a whole checked layout or none. The small helpers at the top split, convert
 * and quote words for those passes. The row and deposit lookups serve users of the layout, and the
 * parser uses the deposit lookup too.
 */
#include "tools/interiors/Layout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace wildcat::interiors {

namespace {

// Thrown by Parser::Fail and caught only in Parser::Run, so it never leaves this file.
struct Fault {
  int line;
  std::string message;
};

// A blank string has to return early, because the first search then gives npos and no valid start
// for substr. Removing "\r" lets map rows from files with Windows line ends compare equal to "end"
// and have the right width.
std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

// A "#" that starts a comment: at the start of a word and followed by a space or nothing. A
// colour ("#a0603a") is not one.
std::string StripComment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '#') continue;
    bool wordStart = i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t';
    bool followedBySpace = i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t';
    if (wordStart && followedBySpace) return line.substr(0, i);
  }
  return line;
}

// A word of the text as a message shows it: cut short, and with every byte that is not printable
// ASCII written as \xNN, so a stray control byte cannot reach the terminal as a command.
std::string Shown(std::string_view word) {
  constexpr size_t kLimit = 48;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < std::min(word.size(), kLimit); ++i) {
    // The unsigned cast keeps bytes from 0x80 up positive; a negative value would index outside
    // kHex. Byte 0x1b becomes \x1b: 0x1b >> 4 is 1 and 0x1b & 15 is 11, the digit b.
    auto c = static_cast<unsigned char>(word[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += char(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  // The limit counts input bytes, not output characters: a 60-byte word shows its first 48 and
  // then "... (60 bytes)".
  if (word.size() > kLimit) out += "... (" + std::to_string(word.size()) + " bytes)";
  return out;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The whole word must be used up, so "3.5m" fails although from_chars reads 3.5 from it.
// from_chars also accepts "inf" and "nan", which the isfinite test turns away.
bool ParseFloat(const std::string& s, float& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// A number too large for int fails instead of wrapping, and so does an empty string, which
// ParseLayer relies on when it splits a row range.
bool ParseInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Takes exactly "#" and six hex digits; the end pointer test rejects a bad digit further in.
// "#a0603a" gives 160, 96 and 58, so about 0.63, 0.38 and 0.23, with alpha fixed at 1.
bool ParseColor(const std::string& s, wc::Color& out) {
  if (s.size() != 7 || s[0] != '#') return false;
  unsigned v = 0;
  auto r = std::from_chars(s.data() + 1, s.data() + 7, v, 16);
  if (r.ec != std::errc() || r.ptr != s.data() + 7) return false;
  out = wc::Color(float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f, 1);
  return true;
}

// Good for one Run, which moves the layout out. It keeps only a view of the text, so the caller's
// string must outlive the parser.
class Parser {
 public:
  Parser(std::string_view text, std::string file) : _text(text) { _layout.file = std::move(file); }

  std::optional<Layout> Run(std::string* error) {
    try {
      // Check needs the complete map, layers and deposits, so it can only follow ParseLines.
      ParseLines();
      Check();
    } catch (const Fault& f) {
      if (error) *error = _layout.file + ":" + std::to_string(f.line) + ": " + f.message;
      return std::nullopt;
    }
    return std::move(_layout);
  }

 private:
  // Being noreturn, it lets callers use a value straight after the test that guards it, such as *t
  // after a failed EnumParse.
  [[noreturn]] void Fail(int line, std::string message) { throw Fault{line, std::move(message)}; }

  void ParseLines() {
    std::istringstream in{std::string(_text)};
    std::string raw;
    int line = 0;
    bool inMap = false, mapDone = false, sawMine = false;
    while (std::getline(in, raw)) {
      ++line;
      // Map rows are handled before comments are stripped, since "#" is a ground cell there. "end"
      // cannot be mistaken for a row, because lowercase e, n and d are not cells.
      if (inMap) {
        std::string row = Trim(raw);
        if (row == "end") {
          inMap = false;
          mapDone = true;
          continue;
        }
        // Refusing blank lines keeps the rows on consecutive lines, so Check can find the line of
        // row r as mapLine + r.
        if (row.empty()) Fail(line, "an empty line inside the map (end the map with \"end\")");
        if (!_layout.map.empty() && row.size() != _layout.map[0].size())
          Fail(line, "this map row has " + std::to_string(row.size()) + " cells, the first row has " +
                         std::to_string(_layout.map[0].size()));
        for (size_t c = 0; c < row.size(); ++c) {
          char ch = row[c];
          if (ch != '#' && ch != '.' && ch != 'x' && !(ch >= 'A' && ch <= 'Z'))
            Fail(line, "unknown map cell '" + Shown(std::string(1, ch)) + "' in column " + std::to_string(c + 1) +
                           " (use # ground, . cavern, x ground switched off, A-Z a deposit)");
        }
        if (_layout.map.empty()) _layout.mapLine = line;
        _layout.map.push_back(row);
        continue;
      }
      auto w = Words(StripComment(raw));
      if (w.empty()) continue;
      const std::string& d = w[0];
      if (d == "map") {
        if (w.size() != 1) Fail(line, "\"map\" stands alone on its line; the rows follow it");
        if (mapDone || inMap) Fail(line, "a second map");
        inMap = true;
      } else if (d == "mine") {
        if (sawMine) Fail(line, "a second \"mine\" line");
        if (w.size() != 2) Fail(line, "expected \"mine NAME\" (Mine1, Mine2 or Mine3)");
        auto t = wc::EnumParse<MineType>(w[1]);
        if (!t) Fail(line, "unknown mine \"" + Shown(w[1]) + "\" (Mine1, Mine2 or Mine3)");
        _layout.mine = *t;
        sawMine = true;
      } else if (d == "cell") {
        if (w.size() != 4) Fail(line, "expected \"cell WIDTH HEIGHT DEPTH\"");
        // The interior generator insets a deposit's trigger 0.1 m from the ground around it and
        // stands a part's face up to 0.08 m forward or back: a smaller cell has no room for either.
        // A larger one than 10 m makes a mine no camera frames (and, far enough, sizes no float holds).
        for (int i = 0; i < 3; ++i)
          if (!ParseFloat(w[size_t(i + 1)], _layout.cell[i]) || !(_layout.cell[i] >= 0.25f && _layout.cell[i] <= 10))
            Fail(line, "\"" + Shown(w[size_t(i + 1)]) + "\" is not a size from 0.25 to 10 (metres)");
      } else if (d == "seed") {
        int s = 0;
        if (w.size() != 2 || !ParseInt(w[1], s) || s < 0) Fail(line, "expected \"seed N\" with N a whole number, 0 or more");
        _layout.seed = uint32_t(s);
      } else if (d == "layer") {
        ParseLayer(w, line);
      } else if (d == "deposit") {
        ParseDeposit(w, line);
      } else {
        Fail(line, "unknown line \"" + Shown(d) + "\" (mine, cell, seed, layer, deposit, map)");
      }
    }
    // Tested before mapDone, which is also false for an unclosed map, so that the message names
    // the real fault.
    if (inMap) Fail(line, "the map has no \"end\"");
    if (!mapDone) Fail(std::max(line, 1), "there is no map");  // an empty file too: line 1, not 0
    if (!sawMine) Fail(1, "there is no \"mine\" line");
  }

  void ParseLayer(const std::vector<std::string>& w, int line) {
    LayoutLayer l;
    l.line = line;
    if (w.size() < 2) Fail(line, "expected \"layer NAME rows A-B health H force F color #rrggbb\"");
    l.name = w[1];
    // The name goes into the interior's object names, and those into a JSON file.
    if (!std::all_of(l.name.begin(), l.name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }))
      Fail(line, "layer name \"" + Shown(l.name) + "\" is not letters, digits, - and _");
    bool rows = false, health = false, force = false, color = false;
    // Settings are key and value pairs in free order, starting after the name.
    for (size_t i = 2; i < w.size(); i += 2) {
      if (i + 1 >= w.size()) Fail(line, "\"" + Shown(w[i]) + "\" needs a value");
      const std::string &key = w[i], &value = w[i + 1];
      if (key == "rows") {
        size_t dash = value.find('-');
        // "8-19" splits at its first dash into 8 and 19. A range starting with a dash, like
        // "-5-9", leaves an empty first half, which ParseInt refuses.
        if (dash == std::string::npos || !ParseInt(value.substr(0, dash), l.firstRow) ||
            !ParseInt(value.substr(dash + 1), l.lastRow) || l.firstRow < 0 || l.lastRow < l.firstRow)
          Fail(line, "rows \"" + Shown(value) + "\" is not a range like 8-19");
        rows = true;
      } else if (key == "health") {
        if (!ParseFloat(value, l.health) || l.health <= 0) Fail(line, "health \"" + Shown(value) + "\" is not above 0");
        health = true;
      } else if (key == "force") {
        if (!ParseFloat(value, l.breakForce) || l.breakForce < 0) Fail(line, "force \"" + Shown(value) + "\" is not 0 or more");
        force = true;
      } else if (key == "color" || key == "top") {
        wc::Color c;
        if (!ParseColor(value, c)) Fail(line, key + " \"" + Shown(value) + "\" is not a colour like #a0603a");
        if (key == "color") {
          l.color = c;
          color = true;
        } else {
          l.top = c;
        }
      } else {
        Fail(line, "unknown layer setting \"" + Shown(key) + "\" (rows, health, force, color, top)");
      }
    }
    // "top" is left out of this test because it is optional; without it l.top stays empty.
    if (!rows || !health || !force || !color) Fail(line, "a layer needs rows, health, force and color");
    _layout.layers.push_back(l);
  }

  void ParseDeposit(const std::vector<std::string>& w, int line) {
    // Four words are the least that hold a letter and one pair, so a deposit can't be declared
    // without goods.
    if (w.size() < 4 || w[1].size() != 1 || w[1][0] < 'A' || w[1][0] > 'Z')
      Fail(line, "expected \"deposit LETTER GOOD WEIGHT ...\", e.g. \"deposit A Oil 30 RawGold 5\"");
    LayoutDeposit d;
    d.letter = w[1][0];
    d.line = line;
    if (_layout.Deposit(d.letter)) Fail(line, std::string("deposit ") + d.letter + " is declared twice");
    // "deposit A Oil 30 RawGold" has five words, which leaves three after the letter, so the last
    // good lacks a weight.
    if ((w.size() - 2) % 2 != 0) Fail(line, "goods come in pairs: a good and its weight");
    for (size_t i = 2; i + 1 < w.size(); i += 2) {
      auto good = wc::EnumParse<ItemType>(w[i]);
      // ProcessedGold is a valid ItemType name and would parse, so it has to be excluded by hand.
      if (!good || *good == ItemType::ProcessedGold) Fail(line, "unknown good \"" + Shown(w[i]) + "\" (Oil or RawGold)");
      int weight = 0;
      if (!ParseInt(w[i + 1], weight) || weight <= 0) Fail(line, "weight \"" + Shown(w[i + 1]) + "\" is not a whole number above 0");
      if (d.goods.count(*good)) Fail(line, Shown(w[i]) + " is listed twice");
      d.goods[*good] = weight;
    }
    _layout.deposits.push_back(std::move(d));
  }

  // Runs after all lines are read because layers and deposits may stand before or after the map.
  void Check() {
    const int rows = _layout.Rows();
    // Holds the layer that claimed each row, null while unclaimed. The pointers stay valid because
    // the layers no longer change here.
    std::vector<const LayoutLayer*> byRow(size_t(rows), nullptr);
    for (const auto& l : _layout.layers) {
      // Must come before the loop that indexes byRow. ParseLayer already ensures 0 <= firstRow <=
      // lastRow, so only the upper end can be out of range.
      if (l.lastRow >= rows)
        Fail(l.line, "layer " + Shown(l.name) + " reaches row " + std::to_string(l.lastRow) + " but the map has rows 0-" +
                         std::to_string(rows - 1));
      for (int r = l.firstRow; r <= l.lastRow; ++r) {
        // Layers 0-7 and 7-19 collide at row 7; the fault is reported on the line of the layer
        // declared later.
        if (byRow[size_t(r)]) Fail(l.line, "layer " + Shown(l.name) + " overlaps layer " + Shown(byRow[size_t(r)]->name) + " at row " + std::to_string(r));
        byRow[size_t(r)] = &l;
      }
    }
    for (int r = 0; r < rows; ++r)
      if (!byRow[size_t(r)]) Fail(_layout.mapLine + r, "map row " + std::to_string(r) + " belongs to no layer");
    // The file line where each letter first appears, searching from the top row, so an undeclared
    // deposit is reported where it is drawn.
    std::map<char, int> drawnAt;
    for (int r = 0; r < rows; ++r)
      for (char ch : _layout.map[size_t(r)])
        if (ch >= 'A' && ch <= 'Z' && !drawnAt.count(ch)) drawnAt[ch] = _layout.mapLine + r;
    for (auto [letter, line] : drawnAt)
      if (!_layout.Deposit(letter)) Fail(line, std::string("deposit ") + letter + " is drawn but not declared");
    for (const auto& d : _layout.deposits)
      if (!drawnAt.count(d.letter)) Fail(d.line, std::string("deposit ") + d.letter + " is declared but not drawn in the map");
  }

  std::string_view _text;
  Layout _layout;
};

}  // namespace

// In a checked layout each row has exactly one layer, so the first match is the only one.
const LayoutLayer& Layout::LayerOfRow(int row) const {
  for (const auto& l : layers)
    if (row >= l.firstRow && row <= l.lastRow) return l;
  return layers.front();  // unreachable for a checked layout
}

// Null means no such letter is declared. The pointer refers into the deposits vector, so adding a
// deposit may invalidate it.
const LayoutDeposit* Layout::Deposit(char letter) const {
  for (const auto& d : deposits)
    if (d.letter == letter) return &d;
  return nullptr;
}

std::optional<Layout> ParseLayout(std::string_view text, const std::string& file, std::string* error) {
  return Parser(text, file).Run(error);
}

// The path doubles as the file name in messages. Binary mode leaves any "\r" in the text, which
// Trim and Words then drop as blank space.
std::optional<Layout> ReadLayout(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ParseLayout(ss.str(), path, error);
}

}  // namespace wildcat::interiors
