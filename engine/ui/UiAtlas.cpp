/*
 * Draws the UI's shapes from signed distance formulas, rasterises font glyphs with stb_truetype,
 * and keeps both in one image whose free space is handed out shelf by shelf. The constructor makes
 * a blank image, bakes the sprites and then loads the two font faces; after that, new shapes
 * arrive only as glyphs, on a cache miss in Glyph. A miss that finds no room grows the image or
 * drops the cached glyphs and changes the generation, so callers compare it before and after
 * filling a mesh. Pixel writes set a dirty flag, which PublishChanges turns into a new image
 * version.
 */
#include "engine/ui/UiAtlas.h"

#include "engine/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unordered_map>

namespace wc::ui {

namespace {

constexpr int kStartSize = 1024;
constexpr int kMaxSize = 2048;
constexpr int kPad = 2;  // empty pixels around every entry, so linear filtering never bleeds

// --- signed distances (negative inside), in the sprite's [-1, 1] square with y up -------------

float Circle(Vec2 p, float r) { return glm::length(p) - r; }
// The rounding stays inside `half`: the corner is pulled in by `radius` and the distance then
// pushed out by it. The first term measures points outside the inner box, the second points inside
// it.
float Box(Vec2 p, Vec2 half, float radius = 0) {
  Vec2 q = glm::abs(p) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  // Clamping the projection to the segment makes points past either end measure to the end point,
  // which gives the stroke round caps.
  float h = Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
  return glm::length(pa - ba * h) - r;
}
// A triangle through three points (any winding).
float Triangle(Vec2 p, Vec2 p0, Vec2 p1, Vec2 p2) {
  Vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  Vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  Vec2 pq0 = v0 - e0 * Clamp01(glm::dot(v0, e0) / glm::dot(e0, e0));
  Vec2 pq1 = v1 - e1 * Clamp01(glm::dot(v1, e1) / glm::dot(e1, e1));
  Vec2 pq2 = v2 - e2 * Clamp01(glm::dot(v2, e2) / glm::dot(e2, e2));
  float s = e0.x * e2.y - e0.y * e2.x > 0 ? 1.0f : -1.0f;
  // The minimum is taken per component: x ends as the smallest squared distance to an edge, y as
  // the smallest side value. `s` cancels the winding, so y is positive only for a point inside all
  // three edges.
  Vec2 d = glm::min(glm::min(Vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                             Vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                    Vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return d.y > 0 ? -std::sqrt(d.x) : std::sqrt(d.x);
}
float Star5(Vec2 p, float r, float innerRatio) {
  // Folds the plane into one tenth of the star, then measures to the edge from tip to valley.
  const Vec2 k1{0.809016994f, -0.587785252f};
  const Vec2 k2{-k1.x, k1.y};
  p.x = std::abs(p.x);
  p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
  p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
  p.x = std::abs(p.x);
  // From here the tip is the origin. `ba` is the edge direction for a star of radius 1, so the
  // parameter along it runs to `r` rather than to 1.
  p.y -= r;
  Vec2 ba = innerRatio * Vec2(-k1.y, k1.x) - Vec2(0, 1);
  float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
  float side = p.y * ba.x - p.x * ba.y;
  return glm::length(p - ba * h) * (side > 0 ? 1.0f : -1.0f);
}
float Union(float a, float b) { return std::min(a, b); }
float Subtract(float a, float cut) { return std::max(a, -cut); }
// Equals the plain minimum once the two distances differ by `k` or more. Where they are equal, the
// result lies k/4 lower, so k = 0.08 fills the seam by 0.02.
float SmoothUnion(float a, float b, float k) {
  float h = Clamp01(0.5f + 0.5f * (b - a) / k);
  return b + (a - b) * h - k * h * (1 - h);
}

// The padlock's shackle: a half ring above `cy` and two legs down to `legEnd` (right leg to
// `rightEnd`, which opens the lock when it is above the body).
float Shackle(Vec2 p, float cy, float radius, float thick, float legEnd, float rightEnd) {
  float arc = p.y >= cy ? std::abs(glm::length(p - Vec2(0, cy)) - radius) - thick : 1e9f;
  float left = Segment(p, {-radius, cy}, {-radius, legEnd}, thick);
  float right = Segment(p, {radius, cy}, {radius, rightEnd}, thick);
  return Union(arc, Union(left, right));
}

float Lock(Vec2 p, bool open) {
  float body = Box(p - Vec2(0, -0.33f), {0.72f, 0.55f}, 0.14f);
  float shackle = open ? Shackle(p - Vec2(0, 0.28f), 0.2f, 0.42f, 0.12f, -0.2f, 0.2f)
                       : Shackle(p, 0.2f, 0.42f, 0.12f, -0.2f, -0.2f);
  // Cut after the body and shackle are joined. The closed legs end at y = -0.2, below the body's
  // top edge at 0.22, so their round ends disappear in the body.
  float keyhole = Union(Circle(p - Vec2(0, -0.22f), 0.14f), Box(p - Vec2(0, -0.45f), {0.06f, 0.2f}));
  return Subtract(Union(body, shackle), keyhole);
}

float Hand(Vec2 p) {
  float index = Segment(p, {-0.12f, -0.05f}, {-0.12f, 0.78f}, 0.15f);
  float palm = Box(p - Vec2(0.12f, -0.3f), {0.4f, 0.34f}, 0.2f);
  float knuckles = Union(Segment(p, {0.12f, 0.0f}, {0.12f, 0.12f}, 0.13f),
                         Union(Segment(p, {0.36f, -0.03f}, {0.36f, 0.07f}, 0.12f),
                               Segment(p, {0.56f, -0.1f}, {0.56f, -0.02f}, 0.1f)));
  float thumb = Segment(p, {-0.22f, -0.42f}, {-0.55f, -0.08f}, 0.13f);
  // The palm ends at y = -0.64 and the cuff starts at -0.76; that gap is what separates them, so
  // the cuff joins by a plain union.
  float cuff = Box(p - Vec2(0.12f, -0.86f), {0.36f, 0.1f}, 0.03f);
  float hand = SmoothUnion(SmoothUnion(Union(index, palm), knuckles, 0.06f), thumb, 0.08f);
  return Union(hand, cuff);
}

float FuelPump(Vec2 p) {
  float body = Box(p - Vec2(-0.22f, -0.05f), {0.45f, 0.82f}, 0.1f);
  float window = Box(p - Vec2(-0.22f, 0.38f), {0.27f, 0.2f}, 0.04f);
  float base = Box(p - Vec2(-0.22f, -0.9f), {0.58f, 0.07f});
  float hose = Union(Segment(p, {0.2f, 0.25f}, {0.62f, 0.25f}, 0.07f), Segment(p, {0.62f, 0.25f}, {0.62f, -0.45f}, 0.07f));
  float nozzle = Segment(p, {0.62f, -0.45f}, {0.45f, -0.6f}, 0.07f);
  return Union(Union(Subtract(body, window), base), Union(hose, nozzle));
}

float Gear(Vec2 p) {
  const int teeth = 8;
  float a = std::atan2(p.y, p.x);
  float r = glm::length(p);
  // Trapezoid teeth: a clamped cosine gives flat tops and flat valleys.
  float wave = std::clamp(std::cos(a * teeth) * 2.2f, -1.0f, 1.0f);
  // The radius swings between 0.58 in the valleys and 0.90 on the teeth. This is no true distance
  // on the tooth flanks, where it changes faster; the 0.8 below softens the edge ramp without
  // moving the outline.
  float outer = r - (0.74f + 0.16f * wave);
  return Subtract(outer * 0.8f, Circle(p, 0.3f));
}

float Drop(Vec2 p) {
  float ball = Circle(p - Vec2(0, -0.3f), 0.6f);
  float tip = Triangle(p, {-0.5f, -0.05f}, {0.5f, -0.05f}, {0, 0.95f});
  return SmoothUnion(ball, tip, 0.08f);
}

float Banknote(Vec2 p) {
  float note = Box(p, {0.95f, 0.56f}, 0.1f);
  float frame = std::abs(Box(p, {0.78f, 0.4f}, 0.05f)) - 0.035f;
  float mark = std::abs(Circle(p, 0.24f)) - 0.07f;
  return Subtract(note, Union(frame, mark));
}

float Coin(Vec2 p) { return Subtract(Circle(p, 0.94f), std::abs(Circle(p, 0.68f)) - 0.06f); }

struct SpriteDef {
  const char* name;
  int w, h;
  float border;                    // nine-slice border in pixels
  std::function<float(Vec2)> sdf;  // null: a solid square
  float opacity = 1;               // scales the whole coverage
};

// The frame lies wholly inside the box edge, from distance -0.18 to 0, which is about 5.8 pixels
// in a 64 pixel sprite. Taking the maximum with the fill keeps the frame at full alpha instead of
// adding the two.
float CellAlpha(Vec2 p, float pixel) {
  float box = Box(p, {1 - pixel * 2, 1 - pixel * 2}, 0.55f);
  float frame = std::abs(box + 0.09f) - 0.09f;
  float a = Clamp01(0.5f - frame / pixel);
  float fill = Clamp01(0.5f - box / pixel) * 0.3f;
  return std::max(a, fill);
}

}  // namespace

// --- fonts -------------------------------------------------------------------------------------

struct Atlas::Fonts {
  struct Face {
    // `info` points into these bytes, so they must stay in place and unchanged for as long as the
    // face is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
    FontMetrics metrics;
    std::unordered_map<uint32_t, int> glyphIndex;
  };
  Face faces[2];
  std::unordered_map<uint64_t, AtlasGlyph> glyphs;
};

namespace {

std::filesystem::path FontFolder() {
  if (const char* env = std::getenv("WILDCAT_FONT_DIR"); env && *env) return env;
  return "/usr/share/fonts/truetype/dejavu";
}

// `ok` is set last, so a face that fails at any step stays marked unusable, and the other methods
// test that flag before calling stb_truetype.
bool LoadFace(Atlas::Fonts::Face& f, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (f.data.empty()) return false;
  int offset = stbtt_GetFontOffsetForIndex(f.data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f.info, f.data.data(), offset)) return false;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
  // The scale for an em of one pixel is 1 / unitsPerEm, so its inverse recovers the units: 1/2048
  // gives 2048.
  f.metrics = {float(ascent), float(descent), float(gap), 1.0f / stbtt_ScaleForMappingEmToPixels(&f.info, 1.0f)};
  f.ok = true;
  return true;
}

}  // namespace

int QuantizeRasterSize(float px) {
  // Written as a negation so that NaN also ends here, as well as zero and negative sizes.
  if (!(px > 0)) return 1;
  if (px <= 24) return std::max(1, int(std::lround(px)));
  // Above 24 px, steps of about 8%: 24, 26, 28, 30, 33, 35, 38...
  float steps = std::round(std::log(px / 24.0f) / std::log(1.08f));
  // For 29 px the logarithm gives 2.46 steps, rounded to 2, and 24 * 1.08^2 = 27.99 becomes 28.
  // The cap also keeps the size within its 16 bits of the glyph key.
  return std::min(512, int(std::lround(24.0f * std::pow(1.08f, steps))));
}

Atlas& Atlas::Get() {
  static Atlas atlas;
  return atlas;
}

Atlas::Atlas() : _fonts(std::make_unique<Fonts>()) {
  _image.width = _image.height = kStartSize;
  _image.rgba.assign(size_t(kStartSize) * kStartSize * 4, 0);
  // Transparent pixels are white too, so filtering at a shape's edge never mixes in black. Later
  // writes touch only the alpha byte and depend on this.
  for (size_t i = 0; i < _image.rgba.size(); i += 4) _image.rgba[i] = _image.rgba[i + 1] = _image.rgba[i + 2] = 255;
  BuildSprites();
  auto dir = FontFolder();
  bool regular = LoadFace(_fonts->faces[0], dir / "DejaVuSans.ttf");
  bool bold = LoadFace(_fonts->faces[1], dir / "DejaVuSans-Bold.ttf");
  if (!regular)
    ReportError("ui.font_missing", "cannot read {} (install fonts-dejavu-core, or set WILDCAT_FONT_DIR); labels stay empty",
                (dir / "DejaVuSans.ttf").string());
  else if (!bold)
    ReportError("ui.font_missing", "cannot read {}; bold labels use the regular face", (dir / "DejaVuSans-Bold.ttf").string());
}

// Defined here because destroying the unique_ptr needs the complete Fonts type.
Atlas::~Atlas() = default;

// Fills the current shelf from left to right and opens a new one when the width runs out. The
// first sprites reach x = 1004; the star needs 132 more, so it starts the next shelf at y = 132.
// `pos` is written only on success and excludes the padding.
bool Atlas::Pack(IVec2 size, IVec2& pos) {
  IVec2 s = size + IVec2(kPad * 2);
  if (s.x > _image.width) return false;
  if (_shelfX + s.x > _image.width) {
    _shelfY += _shelfH;
    _shelfX = 0;
    _shelfH = 0;
  }
  if (_shelfY + s.y > _image.height) return false;
  pos = {_shelfX + kPad, _shelfY + kPad};
  _shelfX += s.x;
  _shelfH = std::max(_shelfH, s.y);
  return true;
}

void Atlas::BuildSprites() {
  // "white" must stay first, because WhiteSprite returns index 0.
  std::vector<SpriteDef> defs = {
      {"white", 4, 4, 0, nullptr},
      {"circle", 128, 128, 0, [](Vec2 p) { return Circle(p, 0.96f); }},
      {"ring", 128, 128, 0, [](Vec2 p) { return std::abs(Circle(p, 0.8f)) - 0.14f; }},
      {"softCircle", 128, 128, 0, nullptr},
      {"roundedRect", 64, 64, 28, [](Vec2 p) { return Box(p, {0.97f, 0.97f}, 0.75f); }},
      {"pill", 64, 64, 31, [](Vec2 p) { return Box(p, {0.97f, 0.97f}, 0.97f); }},
      {"cell", 64, 64, 28, nullptr},
      {"arrow", 128, 128, 0,
       [](Vec2 p) { return Union(Triangle(p, {-0.8f, 0.1f}, {0.8f, 0.1f}, {0, 0.95f}), Box(p - Vec2(0, -0.4f), {0.3f, 0.55f})); }},
      {"triangle", 128, 128, 0, [](Vec2 p) { return Triangle(p, {-0.9f, -0.78f}, {0.9f, -0.78f}, {0, 0.9f}); }},
      {"hand", 128, 128, 0, Hand},
      {"star", 128, 128, 0, [](Vec2 p) { return Star5(p - Vec2(0, -0.06f), 0.98f, 0.45f); }},
      {"lock", 128, 128, 0, [](Vec2 p) { return Lock(p, false); }},
      {"unlock", 128, 128, 0, [](Vec2 p) { return Lock(p - Vec2(0, -0.12f), true); }},
      {"check", 128, 128, 0,
       [](Vec2 p) { return Union(Segment(p, {-0.65f, 0.0f}, {-0.2f, -0.5f}, 0.14f), Segment(p, {-0.2f, -0.5f}, {0.7f, 0.55f}, 0.14f)); }},
      {"cross", 128, 128, 0,
       [](Vec2 p) { return Union(Segment(p, {-0.62f, -0.62f}, {0.62f, 0.62f}, 0.14f), Segment(p, {-0.62f, 0.62f}, {0.62f, -0.62f}, 0.14f)); }},
      {"plus", 128, 128, 0,
       [](Vec2 p) { return Union(Segment(p, {-0.72f, 0}, {0.72f, 0}, 0.15f), Segment(p, {0, -0.72f}, {0, 0.72f}, 0.15f)); }},
      {"fuel", 128, 128, 0, FuelPump},
      {"drop", 128, 128, 0, Drop},
      {"cash", 128, 128, 0, Banknote},
      {"coin", 128, 128, 0, Coin},
      {"gear", 128, 128, 0, Gear},
  };
  for (auto& d : defs) {
    IVec2 pos;
    bool packed = Pack({d.w, d.h}, pos);
    WC_ASSERT(packed, "the UI atlas cannot hold its own sprites");
    std::string name = d.name;
    float pixel = 2.0f / float(std::max(d.w, d.h));
    for (int y = 0; y < d.h; ++y) {
      for (int x = 0; x < d.w; ++x) {
        // Samples at pixel centres and flips y, since row 0 is the top: in a 128 pixel sprite the
        // first row is at y = 0.992.
        Vec2 p{(float(x) + 0.5f) / float(d.w) * 2 - 1, 1 - (float(y) + 0.5f) / float(d.h) * 2};
        float a;
        // Both names are tested before the null check; their entries have no distance function and
        // would otherwise come out as solid squares.
        if (name == "softCircle") {
          float r = glm::length(p);
          a = r >= 1 ? 0 : std::pow(1 - r, 1.5f);
        } else if (name == "cell") {
          a = CellAlpha(p, pixel);
        } else if (!d.sdf) {
          a = 1;
        } else {
          // Coverage ramps over one pixel: half on the outline, full from half a pixel inside,
          // none from half a pixel outside.
          a = Clamp01(0.5f - d.sdf(p) / pixel);
        }
        size_t o = (size_t(pos.y + y) * size_t(_image.width) + size_t(pos.x + x)) * 4;
        _image.rgba[o + 3] = uint8_t(std::lround(Clamp01(a * d.opacity) * 255));
      }
    }
    _sprites.push_back({name, pos, {d.w, d.h}, d.border, name == "pill"});
  }
  // Glyph shelves start below the sprites; dropping the glyphs comes back here.
  _shelfY += _shelfH;
  _shelfX = 0;
  _shelfH = 0;
  _glyphTop = _shelfY;
}

// Returned indices stay good for the atlas's life, since sprites are appended only during
// construction.
int Atlas::FindSprite(std::string_view name) const {
  if (name == "oil") name = "drop";
  for (size_t i = 0; i < _sprites.size(); ++i)
    if (_sprites[i].name == name) return int(i);
  return -1;
}

std::vector<std::string> Atlas::SpriteNames() const {
  std::vector<std::string> out;
  for (auto& s : _sprites) out.push_back(s.name);
  return out;
}

bool Atlas::HasFont(bool bold) const { return _fonts->faces[0].ok || (bold && _fonts->faces[1].ok); }

namespace {
// Bold falls back to the regular face, and the result may itself be unloaded. Metrics then returns
// its defaults: zero heights and one unit per em.
Atlas::Fonts::Face& FaceFor(Atlas::Fonts& f, bool bold) { return bold && f.faces[1].ok ? f.faces[1] : f.faces[0]; }
}  // namespace

const FontMetrics& Atlas::Metrics(bool bold) const { return FaceFor(*_fonts, bold).metrics; }

// Indices belong to one face, so pass the same `bold` on to Advance, Kerning and Glyph. A
// character the font lacks is cached as 0, its missing-glyph index.
int Atlas::GlyphIndex(bool bold, uint32_t cp) {
  auto& face = FaceFor(*_fonts, bold);
  if (!face.ok) return 0;
  auto it = face.glyphIndex.find(cp);
  if (it != face.glyphIndex.end()) return it->second;
  int g = stbtt_FindGlyphIndex(&face.info, int(cp));
  face.glyphIndex.emplace(cp, g);
  return g;
}

float Atlas::Advance(bool bold, int glyph) const {
  auto& face = FaceFor(*_fonts, bold);
  if (!face.ok) return 0;
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&face.info, glyph, &adv, &lsb);
  return float(adv);
}

float Atlas::Kerning(bool bold, int left, int right) const {
  auto& face = FaceFor(*_fonts, bold);
  if (!face.ok || !face.info.kern) return 0;
  return float(stbtt_GetGlyphKernAdvance(&face.info, left, right));
}

AtlasGlyph Atlas::Glyph(bool bold, int glyph, int rasterPx) {
  auto& face = FaceFor(*_fonts, bold);
  bool boldFace = &face == &_fonts->faces[1];
  // Bit 48 holds the face really used, so bold text that fell back shares the regular entries. The
  // raster size sits in bits 32 to 47 and the glyph index in the low 32.
  uint64_t key = (uint64_t(boldFace) << 48) | (uint64_t(uint32_t(rasterPx)) << 32) | uint32_t(glyph);
  auto it = _fonts->glyphs.find(key);
  if (it != _fonts->glyphs.end()) return it->second;

  AtlasGlyph out;
  if (face.ok) {
    float scale = stbtt_ScaleForMappingEmToPixels(&face.info, float(rasterPx));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    IVec2 size{x1 - x0, y1 - y0};
    if (size.x > 0 && size.y > 0) {
      IVec2 pos;
      if (!Pack(size, pos)) {
        if (_image.width < kMaxSize) Grow();
        else DropGlyphs();
        // The empty entry is cached, so asking again returns at the top instead of dropping all
        // the glyphs once more.
        if (!Pack(size, pos)) return _fonts->glyphs.emplace(key, out).first->second;  // larger than the atlas
      }
      std::vector<unsigned char> bitmap(size_t(size.x) * size_t(size.y));
      stbtt_MakeGlyphBitmap(&face.info, bitmap.data(), size.x, size.y, size.x, scale, scale, glyph);
      for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
          _image.rgba[(size_t(pos.y + y) * size_t(_image.width) + size_t(pos.x + x)) * 4 + 3] =
              bitmap[size_t(y) * size_t(size.x) + size_t(x)];
      out.pos = pos;
      out.size = size;
      out.offset = {float(x0), float(y0)};
      _dirty = true;
    }
  }
  return _fonts->glyphs.emplace(key, out).first->second;
}

void Atlas::Grow() {
  Image2D bigger;
  bigger.width = bigger.height = kMaxSize;
  bigger.rgba.assign(size_t(kMaxSize) * kMaxSize * 4, 0);
  for (size_t i = 0; i < bigger.rgba.size(); i += 4) bigger.rgba[i] = bigger.rgba[i + 1] = bigger.rgba[i + 2] = 255;
  // Copied row by row because the strides differ: 4096 bytes in the old image, 8192 in the new.
  for (int y = 0; y < _image.height; ++y)
    std::copy_n(_image.rgba.begin() + std::ptrdiff_t(size_t(y) * size_t(_image.width) * 4), size_t(_image.width) * 4,
                bigger.rgba.begin() + std::ptrdiff_t(size_t(y) * size_t(kMaxSize) * 4));
  // The packer's shelves stay where they are; the new room is to the right of and below them.
  // Start a fresh shelf row below everything so far.
  _shelfY += _shelfH;
  _shelfX = 0;
  _shelfH = 0;
  bigger.version = _image.version + 1;
  _image = std::move(bigger);
  // Pixel positions survive, so the glyph table is kept, but Uv now divides by the new size: pixel
  // 512 moves from 0.5 to 0.25.
  ++_generation;
  _dirty = true;
}

void Atlas::DropGlyphs() {
  _fonts->glyphs.clear();
  // New bitmaps overwrite only their own rectangle, so stale alpha would show up in their padding.
  // Rows above `_glyphTop` hold the sprites and are left alone.
  for (int y = _glyphTop; y < _image.height; ++y)
    for (int x = 0; x < _image.width; ++x) _image.rgba[(size_t(y) * size_t(_image.width) + size_t(x)) * 4 + 3] = 0;
  _shelfX = 0;
  _shelfY = _glyphTop;
  _shelfH = 0;
  ++_generation;
  _dirty = true;
}

// However many glyphs were added, the version rises once here. `_dirty` starts true, so the first
// call also announces the sprites.
void Atlas::PublishChanges() {
  if (!_dirty) return;
  _dirty = false;
  ++_image.version;
}

}  // namespace wc::ui
