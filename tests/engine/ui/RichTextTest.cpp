/*
 * Checks, from tables of inputs and expected results, how colour tags split a string into runs and
 * how UTF-8 bytes become codepoints. Bad input never stops either parser: a broken tag stays in
 * the text as written, and malformed bytes become replacement characters.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using wc::Color;
using wc::TextRun;

// Channels are bytes over 255, so the named green is 128 / 255, about 0.502, and not full
// strength.
const Color kGreen{0, 128 / 255.0f, 0};
const Color kGrey{128 / 255.0f, 128 / 255.0f, 128 / 255.0f};
const Color kRed{1, 0, 0};

// A closing tag goes back to the colour outside it, so nested tags give red, green, red; with no
// tag open it is plain text. After a failed tag the scan goes on, so in "<color=<color=red>x" the
// second tag still counts.
TEST(RichText, SplitsTextIntoColouredRuns) {
  struct Case {
    const char* input;
    std::vector<TextRun> runs;
  };
  const Case cases[] = {
      {"plain", {{"plain", std::nullopt}}},
      {"", {}},
      // The game's upgrade line: no closing tags, each tag switches the colour on.
      {"<color=\"grey\">{0}<color=\"green\">\u2192{1}", {{"{0}", kGrey}, {"\u2192{1}", kGreen}}},
      {"a<color=\"green\">b</color>c", {{"a", std::nullopt}, {"b", kGreen}, {"c", std::nullopt}}},
      {"<color=green>unquoted</color>", {{"unquoted", kGreen}}},
      {"<color=gray>x", {{"x", kGrey}}},
      {"<color=#FF0000>hex</color>", {{"hex", kRed}}},
      {"<color=\"#ff000080\">half</color>", {{"half", Color{1, 0, 0, 128 / 255.0f}}}},
      {"<color=red>r<color=green>g</color>r</color>", {{"r", kRed}, {"g", kGreen}, {"r", kRed}}},
      // Tags with nothing between them leave no empty runs; a colour coming back merges.
      {"<color=red></color>x<color=red>y", {{"x", std::nullopt}, {"y", kRed}}},
      // What is not a tag prints as written.
      {"<color=\"purple\">x", {{"<color=\"purple\">x", std::nullopt}}},
      {"<color=#12345>x", {{"<color=#12345>x", std::nullopt}}},
      {"<color=#GG0000>x", {{"<color=#GG0000>x", std::nullopt}}},
      {"<color=\"green>x", {{"<color=\"green>x", std::nullopt}}},
      {"<color=green x", {{"<color=green x", std::nullopt}}},
      {"<color=<color=red>x", {{"<color=", std::nullopt}, {"x", kRed}}},
      {"</color>loose", {{"</color>loose", std::nullopt}}},
      {"<b>bold?</b>", {{"<b>bold?</b>", std::nullopt}}},
      {"1 < 2 > 0", {{"1 < 2 > 0", std::nullopt}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto runs = wc::ParseRichText(c.input);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text);
      // Asserted before the channels are read, since a run outside any tag has no colour to
      // dereference.
      ASSERT_EQ(runs[i].color.has_value(), c.runs[i].color.has_value());
      if (runs[i].color) {
        EXPECT_NEAR(runs[i].color->r, c.runs[i].color->r, 1e-6f);
        EXPECT_NEAR(runs[i].color->g, c.runs[i].color->g, 1e-6f);
        EXPECT_NEAR(runs[i].color->b, c.runs[i].color->b, 1e-6f);
        EXPECT_NEAR(runs[i].color->a, c.runs[i].color->a, 1e-6f);
      }
    }
  }
}

TEST(RichText, DecodesUtf8AndReplacesMalformedSequences) {
  struct Case {
    std::string input;
    std::vector<uint32_t> codepoints;
  };
  // In the malformed cases each bad byte costs one U+FFFD: the cut-off E2 86 gives two and the
  // surrogate ED A0 80 gives three. After FF the 'a' still decodes.
  const Case cases[] = {
      {"A\u2192", {'A', 0x2192}},
      {"\xC3\xA9", {0xE9}},
      {"\xF0\x9F\x9A\x97", {0x1F697}},
      {"\xE2\x86", {0xFFFD, 0xFFFD}},          // cut short
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},          // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
      {"\xFF" "a", {0xFFFD, 'a'}},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> out;
    // The loop has no step of its own: DecodeUtf8 advances i, and must do so on malformed bytes
    // too, or the loop would never end.
    for (size_t i = 0; i < c.input.size();) out.push_back(wc::DecodeUtf8(c.input, i));
    EXPECT_EQ(out, c.codepoints) << c.input;
  }
}

}  // namespace
