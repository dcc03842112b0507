/*
 * Splits text with colour tags into runs of one colour each, and decodes UTF-8 one code point at a
 * time. ParseRichText keeps a stack of open colours and copies the plain stretches between tags
 * into runs; TagValue resolves a tag's value as a hex or a named colour. Whatever is not a
 * complete known tag stays in the text as written. DecodeUtf8 shares no state with the parser: its
 * caller walks a string by passing the same index back in.
 */
#include "engine/ui/RichText.h"

#include <array>

namespace wc {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Six digits leave alpha at 1, eight set it: #FF8000 gives 1, 128/255, 0 and alpha 1.
std::optional<Color> HexColor(std::string_view s) {
  if (s.size() != 7 && s.size() != 9) return std::nullopt;
  if (s[0] != '#') return std::nullopt;
  float v[4] = {1, 1, 1, 1};
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[i / 2] = float(hi * 16 + lo) / 255.0f;
  }
  return Color{v[0], v[1], v[2], v[3]};
}

// The colour a tag value names: name, "name", #hex or "#hex".
std::optional<Color> TagValue(std::string_view v) {
  // Quotes must be a pair around the whole value; a lone one rejects it, and the tag then stays as
  // text.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  else if (v.find('"') != std::string_view::npos) return std::nullopt;
  if (!v.empty() && v[0] == '#') return HexColor(v);
  return NamedTextColor(v);
}

}  // namespace

std::optional<Color> NamedTextColor(std::string_view n) {
  struct Named {
    std::string_view name;
    Color color;
  };
  // The web colours of these names, which is what text tags conventionally mean.
  static constexpr std::array<Named, 9> kNames{{
      {"green", {0, 128 / 255.0f, 0}},
      {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f}},
      {"gray", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f}},
      {"red", {1, 0, 0}},
      {"white", {1, 1, 1}},
      {"yellow", {1, 1, 0}},
      {"black", {0, 0, 0}},
      {"orange", {1, 165 / 255.0f, 0}},
      {"blue", {0, 0, 1}},
  }};
  for (auto& e : kNames)
    if (e.name == n) return e.color;
  return std::nullopt;
}

// Needs i inside s. A good sequence moves i past all its bytes; a malformed one yields U+FFFD and
// moves i by one, so decoding resumes at the very next byte. E2 82 AC has two extra bytes and
// builds 0x2, 0x82, then 0x20AC.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  constexpr uint32_t kBad = 0xFFFD;
  auto byte = [&](size_t k) { return uint8_t(s[k]); };
  uint8_t b0 = byte(i);
  if (b0 < 0x80) return ++i, b0;
  // 80 to BF cannot lead a sequence, and C0 and C1 could only start overlong forms, hence -1. F8
  // and up lands in the 2 case here and is caught by the next test.
  int extra = b0 >= 0xF0 && b0 < 0xF8 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : -1;
  if (extra < 0 || b0 >= 0xF8) return ++i, kBad;
  if (i + size_t(extra) >= s.size()) return ++i, kBad;
  uint32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    uint8_t b = byte(i + size_t(k));
    if ((b & 0xC0) != 0x80) return ++i, kBad;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are malformed too.
  static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return ++i, kBad;
  i += size_t(extra) + 1;
  return cp;
}

std::vector<TextRun> ParseRichText(std::string_view text) {
  std::vector<TextRun> runs;
  std::vector<Color> stack;
  auto current = [&]() -> std::optional<Color> {
    if (stack.empty()) return std::nullopt;
    return stack.back();
  };
  auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    auto c = current();
    if (runs.empty() || runs.back().color != c) runs.push_back({std::string(), c});
    runs.back().text += piece;
  };

  constexpr std::string_view kOpen = "<color=";
  constexpr std::string_view kClose = "</color>";
  size_t i = 0, plainStart = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    std::string_view rest = text.substr(i);
    // With no colour open, a closing tag is left as text.
    if (rest.starts_with(kClose) && !stack.empty()) {
      append(text.substr(plainStart, i - plainStart));
      stack.pop_back();
      i += kClose.size();
      plainStart = i;
      continue;
    }
    if (rest.starts_with(kOpen)) {
      size_t end = rest.find('>');
      size_t nextOpen = rest.find('<', 1);
      // The '>' must come before another '<': an opening tag cut off by a second one is text, and
      // the second can still match.
      if (end != std::string_view::npos && (nextOpen == std::string_view::npos || end < nextOpen)) {
        if (auto c = TagValue(rest.substr(kOpen.size(), end - kOpen.size()))) {
          // Flushed before the push, so the text ahead of the tag keeps the outer colour.
          append(text.substr(plainStart, i - plainStart));
          stack.push_back(*c);
          i += end + 1;
          plainStart = i;
          continue;
        }
      }
    }
    ++i;  // not a tag we know: the '<' is text
  }
  // A colour left open runs on to the end of the text.
  append(text.substr(plainStart));
  // Runs that change colour without text in between leave no empty runs, and a colour that
  // returns merges with the previous run.
  std::vector<TextRun> merged;
  for (auto& r : runs) {
    if (!merged.empty() && merged.back().color == r.color) merged.back().text += r.text;
    else merged.push_back(std::move(r));
  }
  return merged;
}

}  // namespace wc
