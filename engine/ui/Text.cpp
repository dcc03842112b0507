/*
 * Turns a label's string into glyph quads: the text is decoded into code points with colours,
 * broken into lines, and each glyph gets a pen position. LayoutFor does this in reference pixels
 * and keeps one result, reused while its inputs match, so measuring unwrapped and drawing wrapped
 * replace each other's layout. Populate keeps a second cache inside that layout, the quads for one
 * raster size, which also depends on the atlas generation. PreferredSize and LineCount need only
 * the layout, not the quads.
 */
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiMesh.h"

#include <cmath>
#include <limits>

namespace wc {

WC_REGISTER_COMPONENT(Text);

// The shaped text for one set of inputs: glyphs placed on lines, in reference pixels. The quads
// for a raster size are cached beside it and rebuilt when the atlas changes.
struct Text::Layout {
  // Inputs.
  std::string text;
  float fontSize = 0, width = 0, lineSpacing = 1;
  bool bold = false, rich = true, wrap = true;

  struct Glyph {
    int index;      // font glyph
    float x;        // pen position on its line
    int line;
    int colour;     // index into colours, -1: the label's own
  };
  std::vector<Glyph> glyphs;
  std::vector<Color> colours;
  // One entry per line, empty lines included; LineCount relies on that.
  std::vector<float> lineWidths;
  float ascent = 0, lineHeight = 0, blockHeight = 0;

  // Corners are relative to the start of the glyph's baseline, y up; uvTL belongs to the corner at
  // min.x, max.y.
  struct Quad {
    Vec2 min, max, uvTL, uvBR;
  };
  int rasterPx = 0;
  uint32_t generation = 0;
  std::vector<Quad> quads;  // parallel to glyphs; a zero-size quad draws nothing
};

namespace {

struct Char {
  uint32_t cp;
  int glyph;
  int colour;
};

// Width counts only when wrapping, so an unwrapped layout survives a resize of the rectangle.
bool Same(const Text::Layout& l, const std::string& text, float size, float width, float spacing, bool bold, bool rich,
          bool wrap) {
  return l.text == text && l.fontSize == size && l.lineSpacing == spacing && l.bold == bold && l.rich == rich &&
         l.wrap == wrap && (!wrap || l.width == width);
}

}  // namespace

const Text::Layout& Text::LayoutFor(float width, bool wrap) const {
  // Negative and NaN widths become infinity, which means no limit. A NaN left in place would never
  // equal itself in Same, and the layout would be rebuilt on every call.
  if (!std::isfinite(width) || width < 0) width = std::numeric_limits<float>::infinity();
  if (_layout && Same(*_layout, _text, _fontSize, width, _lineSpacing, _bold, _richText, wrap)) return *_layout;

  auto l = std::make_shared<Layout>();
  l->text = _text;
  l->fontSize = _fontSize;
  l->width = width;
  l->lineSpacing = _lineSpacing;
  l->bold = _bold;
  l->rich = _richText;
  l->wrap = wrap;
  _layout = l;

  auto& atlas = ui::Atlas::Get();
  // The negated test also catches a NaN font size. The single zero width keeps LineCount at 1.
  if (!atlas.HasFont(_bold) || !(_fontSize > 0)) {
    l->lineWidths.push_back(0);
    return *l;
  }
  const auto& m = atlas.Metrics(_bold);
  const float scale = _fontSize / m.unitsPerEm;
  l->ascent = m.ascent * scale;
  l->lineHeight = (m.ascent - m.descent + m.lineGap) * scale * _lineSpacing;

  // Code points with their colours.
  std::vector<Char> chars;
  auto addText = [&](std::string_view s, int colour) {
    for (size_t i = 0; i < s.size();) {
      uint32_t cp = DecodeUtf8(s, i);
      // Dropping the carriage return makes a CR LF pair one break; a tab becomes a space, so a
      // line can break there too.
      if (cp == '\r') continue;
      if (cp == '\t') cp = ' ';
      chars.push_back({cp, cp == '\n' ? 0 : atlas.GlyphIndex(_bold, cp), colour});
    }
  };
  if (_richText) {
    for (auto& run : ParseRichText(_text)) {
      int colour = -1;
      if (run.color) {
        colour = int(l->colours.size());
        l->colours.push_back(*run.color);
      }
      addText(run.text, colour);
    }
  } else {
    addText(_text, -1);
  }

  // Kerning belongs to the pair (i - 1, i), so this must not be used for the first character of a
  // line, whose predecessor sits on the line above.
  auto advance = [&](size_t i) {
    float a = atlas.Advance(_bold, chars[i].glyph) * scale;
    if (i > 0 && chars[i - 1].cp != '\n') a += atlas.Kerning(_bold, chars[i - 1].glyph, chars[i].glyph) * scale;
    return a;
  };

  // Greedy line breaking: at the last space that fits, else before the character that overflows.
  struct Line {
    size_t begin, end;
  };
  std::vector<Line> lines;
  // The small slack keeps text that exactly fits from wrapping through float rounding.
  const float limit = wrap ? width + 0.01f : std::numeric_limits<float>::infinity();
  size_t lineStart = 0;
  float x = 0;
  size_t lastSpace = SIZE_MAX;
  for (size_t i = 0; i < chars.size();) {
    if (chars[i].cp == '\n') {
      lines.push_back({lineStart, i});
      lineStart = ++i;
      x = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    float a = i == lineStart ? atlas.Advance(_bold, chars[i].glyph) * scale : advance(i);
    // Requiring i > lineStart puts at least one character on each wrapped line, so the loop
    // advances even at width 0. Spaces may hang past the limit.
    if (x + a > limit && i > lineStart && chars[i].cp != ' ') {
      // With glyphs 10 wide, no kerning and width 45, "aa bbb" overflows at the second b (40 +
      // 10). The line ends before the space at 2, the next starts at 3, and the space itself is
      // dropped.
      size_t breakAt = lastSpace != SIZE_MAX && lastSpace >= lineStart ? lastSpace : i;
      lines.push_back({lineStart, breakAt});
      lineStart = breakAt == i ? i : breakAt + 1;
      lastSpace = SIZE_MAX;
      x = 0;
      // Re-measures the characters carried to the new line. i stays put, so the overflowing
      // character is tested again there.
      for (size_t k = lineStart; k < i; ++k) x += k == lineStart ? atlas.Advance(_bold, chars[k].glyph) * scale : advance(k);
      continue;
    }
    if (chars[i].cp == ' ') lastSpace = i;
    x += a;
    ++i;
  }
  // Runs even when nothing is left, so empty text has one line and a final newline adds an empty
  // one.
  lines.push_back({lineStart, chars.size()});

  for (size_t li = 0; li < lines.size(); ++li) {
    float pen = 0, visible = 0;
    for (size_t k = lines[li].begin; k < lines[li].end; ++k) {
      if (k > lines[li].begin) pen += atlas.Kerning(_bold, chars[k - 1].glyph, chars[k].glyph) * scale;
      l->glyphs.push_back({chars[k].glyph, pen, int(li), chars[k].colour});
      pen += atlas.Advance(_bold, chars[k].glyph) * scale;
      if (chars[k].cp != ' ') visible = pen;  // trailing spaces do not count for alignment
    }
    l->lineWidths.push_back(visible);
  }
  // The last line adds only its ascent and descent, without gap or spacing: three lines of height
  // 50 with a 46 glyph extent give 146.
  l->blockHeight = l->lineHeight * float(lines.size() - 1) + (m.ascent - m.descent) * scale;
  return *l;
}

Vec2 Text::PreferredSize() const {
  const Layout& l = LayoutFor(std::numeric_limits<float>::infinity(), false);
  float w = 0;
  for (float lw : l.lineWidths) w = std::max(w, lw);
  return {w, l.blockHeight};
}

int Text::LineCount() const {
  auto g = ComputeUiGeometry(gameObject());
  return int(LayoutFor(g ? g->size.x : std::numeric_limits<float>::infinity(), _wordWrap).lineWidths.size());
}

void Text::Populate(UiMeshBuilder& mesh, const Rect& rect, float pixelScale) {
  if (_text.empty() || color().a <= 0) return;
  // LayoutFor creates the object non-const, so the cast is valid; only the quad cache is changed
  // through it.
  Layout& l = const_cast<Layout&>(LayoutFor(rect.size.x, _wordWrap));
  if (l.glyphs.empty()) return;
  auto& atlas = ui::Atlas::Get();

  int raster = ui::QuantizeRasterSize(_fontSize * pixelScale);
  // The UVs point into the atlas, so a new generation voids them. A fresh layout has no quads and
  // fails the size test.
  if (l.rasterPx != raster || l.generation != atlas.Generation() || l.quads.size() != l.glyphs.size()) {
    l.quads.clear();
    l.quads.reserve(l.glyphs.size());
    float k = _fontSize / float(raster);  // reference pixels per raster pixel
    for (auto& g : l.glyphs) {
      ui::AtlasGlyph ag = atlas.Glyph(_bold, g.index, raster);
      Layout::Quad q{};
      if (ag.size.x > 0) {
        // Raster offsets run downwards, so they are negated: offset.y -30, height 32 and k 0.5
        // give a top of 15 and a bottom of -1 around the baseline.
        q.min = {g.x + ag.offset.x * k, -(ag.offset.y + float(ag.size.y)) * k};
        q.max = {q.min.x + float(ag.size.x) * k, -ag.offset.y * k};
        q.uvTL = atlas.Uv(Vec2(ag.pos));
        q.uvBR = atlas.Uv(Vec2(ag.pos + ag.size));
      }
      l.quads.push_back(q);
    }
    l.rasterPx = raster;
    l.generation = atlas.Generation();
  }

  float top = rect.max().y;
  if (_verticalAlignment == TextVerticalAlignment::middle) top = rect.center().y + l.blockHeight * 0.5f;
  else if (_verticalAlignment == TextVerticalAlignment::bottom) top = rect.min.y + l.blockHeight;
  const Color base = color();
  for (size_t i = 0; i < l.glyphs.size(); ++i) {
    const auto& q = l.quads[i];
    if (q.max.x <= q.min.x) continue;
    const auto& g = l.glyphs[size_t(i)];
    float lw = l.lineWidths[size_t(g.line)];
    float left = rect.min.x;
    if (_alignment == TextAlignment::center) left = rect.center().x - lw * 0.5f;
    else if (_alignment == TextAlignment::right) left = rect.max().x - lw;
    Vec2 origin{left, top - l.ascent - l.lineHeight * float(g.line)};
    Color c = base;
    if (g.colour >= 0) {
      const Color& t = l.colours[size_t(g.colour)];
      // A tag replaces the label's colour but not its fade: tag alpha 0.5 on a label at 0.5 draws
      // at 0.25.
      c = {t.r, t.g, t.b, t.a * base.a};
    }
    mesh.Quad(origin + q.min, origin + q.max, q.uvTL, q.uvBR, c);
  }
}

}  // namespace wc
