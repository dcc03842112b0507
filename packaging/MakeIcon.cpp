// Draws the game's icon: a black oil drop with a glint, on a rounded yellow tile. Drawn here, in
// code, so the package carries nothing made elsewhere; the build runs it for every size the
// desktop asks for.
//
//   wildcat_icon OUTDIR SIZE...    writes OUTDIR/SIZExSIZE/apps/wildcat.png for each SIZE
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Vec {
  double x, y;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Length(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y); }

struct Colour {
  double r, g, b, a;
};
// Paints `c` over `dst` with coverage `k`.
void Over(Colour& dst, Colour c, double k) {
  double a = c.a * k;
  dst.r = dst.r * (1 - a) + c.r * a;
  dst.g = dst.g * (1 - a) + c.g * a;
  dst.b = dst.b * (1 - a) + c.b * a;
  dst.a = dst.a * (1 - a) + a;
}
Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Colour Hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, 1}; }

// The shapes, in a square of side 1 with y down.
bool InRoundedSquare(Vec p, double inset, double radius) {
  double lo = inset + radius, hi = 1 - inset - radius;
  Vec q{std::clamp(p.x, lo, hi), std::clamp(p.y, lo, hi)};
  return Length(p - q) <= radius;
}

// A drop: the convex hull of a round belly and the tip above it.
struct Drop {
  Vec centre{0.5, 0.60};
  double radius = 0.25;
  Vec tip{0.5, 0.16};
  bool Contains(Vec p, double grow = 0) const {
    double r = radius + grow;
    if (Length(p - centre) <= r) return true;
    Vec t = tip - Vec{0, grow * 1.6};
    Vec axis = t - centre;
    double d = Length(axis);
    double angle = std::acos(r / d);
    Vec u = axis * (1 / d);
    auto turn = [&](double a) { return Vec{u.x * std::cos(a) - u.y * std::sin(a), u.x * std::sin(a) + u.y * std::cos(a)}; };
    Vec a = centre + turn(angle) * r, b = centre + turn(-angle) * r;
    // Inside the triangle tip-a-b.
    double s1 = Cross(a - t, p - t), s2 = Cross(b - a, p - a), s3 = Cross(t - b, p - b);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
  }
};

// An ellipse turned by `turn` radians.
bool InEllipse(Vec p, Vec c, double rx, double ry, double turn) {
  Vec d = p - c;
  double x = d.x * std::cos(turn) + d.y * std::sin(turn), y = -d.x * std::sin(turn) + d.y * std::cos(turn);
  return (x / rx) * (x / rx) + (y / ry) * (y / ry) <= 1;
}

Colour Shade(Vec p) {
  Colour out{0, 0, 0, 0};
  // The tile: warm yellow, lighter at the top, with a darker rim.
  if (InRoundedSquare(p, 0.03, 0.2)) Over(out, Hex(0xc98a10), 1);
  if (InRoundedSquare(p, 0.055, 0.175)) Over(out, Mix(Hex(0xffd447), Hex(0xf2a51c), p.y), 1);
  Drop drop;
  // A soft shadow below the drop.
  if (drop.Contains(p - Vec{0.0, 0.035}, 0.01)) Over(out, {0.35, 0.2, 0.0, 1}, 0.35);
  if (drop.Contains(p)) Over(out, Mix(Hex(0x2b3240), Hex(0x0d1016), (p.y - 0.16) / 0.7), 1);
  // The glint, along the belly's left side.
  if (InEllipse(p, {0.385, 0.585}, 0.035, 0.1, 0.35)) Over(out, {1, 1, 1, 1}, 0.7);
  return out;
}

bool Write(const std::filesystem::path& file, int size) {
  const int ss = 4;  // samples per pixel side
  std::vector<unsigned char> rgba(size_t(size) * size_t(size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          Colour c = Shade({(x + (sx + 0.5) / ss) / size, (y + (sy + 0.5) / ss) / size});
          // Premultiplied, so edges average cleanly.
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      unsigned char* px = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
      double n = ss * ss;
      px[3] = (unsigned char)std::lround(255 * a / n);
      px[0] = (unsigned char)std::lround(a > 0 ? 255 * r / a : 0);
      px[1] = (unsigned char)std::lround(a > 0 ? 255 * g / a : 0);
      px[2] = (unsigned char)std::lround(a > 0 ? 255 * b / a : 0);
    }
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  return stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: wildcat_icon OUTDIR SIZE...\n");
    return 2;
  }
  std::filesystem::path out = argv[1];
  for (int i = 2; i < argc; ++i) {
    int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "wildcat_icon: %s is not a size from 8 to 1024\n", argv[i]);
      return 2;
    }
    std::string dir = std::to_string(size) + "x" + std::to_string(size);
    auto file = out / dir / "apps" / "wildcat.png";
    if (!Write(file, size)) {
      std::fprintf(stderr, "wildcat_icon: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
