/*
 * Draws four small patterns pixel by pixel and serves them by name. The first lookup of either
 * kind builds the whole catalogue, which is constant afterwards, so returned pointers stay valid
 * until static destruction.
 */
#include "engine/render/Textures.h"

#include <cmath>
#include <map>
#include <memory>

namespace wc {

namespace {

constexpr int kSize = 64;

Image2D Make(uint8_t (*pixel)(int x, int y, uint8_t* alpha)) {
  Image2D img;
  img.width = img.height = kSize;
  img.rgba.resize(size_t(kSize * kSize * 4));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Opaque unless the pattern function overwrites it.
      uint8_t a = 255;
      uint8_t v = pixel(x, y, &a);
      uint8_t* p = &img.rgba[size_t((y * kSize + x) * 4)];
      p[0] = p[1] = p[2] = v;
      p[3] = a;
    }
  return img;
}

// Rows of the image run along v (row 0 is v = 0).
uint8_t Stripes(int, int y, uint8_t*) { return (y / 8) % 2 ? 255 : 170; }
// Four squares a side is an even number, so the pattern continues unbroken when the texture
// repeats.
uint8_t Checker(int x, int y, uint8_t*) { return ((x / 16) + (y / 16)) % 2 ? 255 : 190; }
uint8_t Dots(int x, int y, uint8_t*) {
  // Offset from the centre of a 16-pixel cell, which lies between pixels 7 and 8; the dot's radius
  // is about 4.5 pixels.
  float cx = float(x % 16) - 7.5f, cy = float(y % 16) - 7.5f;
  return cx * cx + cy * cy < 20.0f ? 255 : 200;
}
uint8_t Arrow(int x, int y, uint8_t* alpha) {
  // A chevron: two bars meeting at the top centre, pointing to +v.
  float u = (float(x) + 0.5f) / kSize - 0.5f, v = (float(y) + 0.5f) / kSize;
  // At u = 0 the band covers v from 0.55 to 0.85, and it slides down towards both sides.
  float tip = 0.85f - std::abs(u) * 1.2f;  // the upper edge of the chevron
  bool inside = v < tip && v > tip - 0.3f && std::abs(u) < 0.42f;
  *alpha = inside ? 255 : 0;
  return 255;
}

struct Catalogue {
  std::map<std::string, std::unique_ptr<Image2D>, std::less<>> images;
  std::vector<std::string> names;
  Catalogue() {
    Add("stripes", Make(Stripes));
    Add("checker", Make(Checker));
    Add("arrow", Make(Arrow));
    Add("dots", Make(Dots));
  }
  void Add(const std::string& name, Image2D img) {
    // Names must be distinct: a repeat would replace the image but be listed twice.
    images[name] = std::make_unique<Image2D>(std::move(img));
    names.push_back(name);
  }
};

const Catalogue& TheCatalogue() {
  static const Catalogue c;
  return c;
}

}  // namespace

const Image2D* FindProceduralTexture(std::string_view name) {
  auto& c = TheCatalogue();
  auto it = c.images.find(name);
  return it == c.images.end() ? nullptr : it->second.get();
}

const std::vector<std::string>& ProceduralTextureNames() { return TheCatalogue().names; }

}  // namespace wc
