// Colour tags in label text, as the game writes them: <color="green">, <color=grey>,
// <color=#RRGGBB>, <color="#RRGGBBAA"> and </color>. Tags nest; a tag that is not one of these
// (an unknown colour, a missing '>', a </color> with nothing open) is ordinary text.
#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wc {

struct TextRun {
  std::string text;
  std::optional<Color> color;  // none: the label's own colour
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits text into runs of one colour (adjacent runs of the same colour are merged).
std::vector<TextRun> ParseRichText(std::string_view text);
// green, grey/gray, red, white, yellow, black, orange, blue; nullopt for any other name.
std::optional<Color> NamedTextColor(std::string_view name);
// The next code point of UTF-8 text at `i` (advanced past it); U+FFFD for a malformed sequence.
uint32_t DecodeUtf8(std::string_view s, size_t& i);

}  // namespace wc
