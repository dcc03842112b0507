// The UI's one texture: procedural sprites and DejaVu Sans glyphs packed into a single CPU image
// (so a whole canvas is one draw call), shared by every engine of the process.
//
// Sprites are white shapes with anti-aliased alpha, tinted by the Image colour:
//   white        solid square (plain rectangles)
//   circle       filled disc                  ring         circle outline
//   softCircle   disc fading to its rim (shadows, glows)
//   roundedRect  rounded rectangle, nine-sliced (buttons, panels)
//   pill         capsule: round ends at any size (bars, badges)
//   cell         rounded frame over a faint fill, nine-sliced (inventory slots, grid cells)
//   arrow        arrow pointing up            triangle     triangle pointing up
//   hand         hand pointing up (tutorials) star         five-pointed star
//   lock, unlock padlock closed and open      check, cross, plus   marks
//   fuel         fuel pump                    drop (oil)   drop of liquid
//   cash         banknote                     coin         coin with a rim
//   gear         cog wheel (settings, upgrades)
// Glyphs are rasterised on first use at the pixel size they are drawn at (sizes are rounded to
// about 8% steps, so a scale tween reuses a handful of bitmaps). When the image is full it grows
// once (1024 to 2048 square); full again, the glyphs are dropped and packed afresh. Either way
// Generation() changes, and anything that kept texture coordinates must take them again.
//
// Texture space: (0, 0) is the first pixel row's left edge; RGB is white, alpha the coverage.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/DrawList2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wc::ui {

struct AtlasSprite {
  std::string name;
  IVec2 pos{0}, size{0};  // pixels in the atlas
  float border = 0;       // nine-slice border in sprite pixels; 0: drawn whole
  bool capsule = false;   // sliced with corners of half the shorter side: round ends at any size
};

struct AtlasGlyph {
  IVec2 pos{0}, size{0};      // pixels in the atlas (size 0: nothing to draw, a space)
  Vec2 offset{0};             // bitmap's top-left from the pen, raster pixels, y down
};

struct FontMetrics {
  float ascent = 0, descent = 0, lineGap = 0;  // font units; descent is negative
  float unitsPerEm = 1;
};

class Atlas {
 public:
  static Atlas& Get();
  ~Atlas();

  const Image2D& image() const { return _image; }
  uint32_t Generation() const { return _generation; }
  // Texture coordinates of a pixel position.
  Vec2 Uv(Vec2 pixel) const { return {pixel.x / float(_image.width), pixel.y / float(_image.height)}; }

  int FindSprite(std::string_view name) const;  // -1 when unknown
  const AtlasSprite& Sprite(int index) const { return _sprites[size_t(index)]; }
  int WhiteSprite() const { return 0; }
  std::vector<std::string> SpriteNames() const;

  // Fonts (regular and bold). Without the font files nothing is drawn and this is false.
  bool HasFont(bool bold) const;
  const FontMetrics& Metrics(bool bold) const;
  int GlyphIndex(bool bold, uint32_t codepoint);
  float Advance(bool bold, int glyph) const;          // font units
  float Kerning(bool bold, int left, int right) const;  // font units
  AtlasGlyph Glyph(bool bold, int glyph, int rasterPx);

  // Bumps the image version when pixels changed since the last call (the renderer re-uploads).
  void PublishChanges();

 struct Fonts;  // the font faces and glyph table, defined in the .cpp

 private:
  Atlas();
  bool Pack(IVec2 size, IVec2& pos);
  void Grow();
  void DropGlyphs();
  void BuildSprites();

  Image2D _image;
  std::vector<AtlasSprite> _sprites;
  std::unique_ptr<Fonts> _fonts;
  // Shelf packer: rows of glyph-height shelves below the sprites.
  int _shelfX = 0, _shelfY = 0, _shelfH = 0, _glyphTop = 0;
  uint32_t _generation = 1;
  bool _dirty = true;
};

// The raster size used for text drawn at `px` window pixels per em.
int QuantizeRasterSize(float px);

}  // namespace wc::ui
