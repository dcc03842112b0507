/*
 * Decodes PNG files to four bytes a pixel and judges them by their sampled colours. The
 * command-line check loads its file with ReadPng, hands the picture to CountColours and turns the
 * result into an exit code. stb_image is compiled in here as static functions, so its symbols
 * cannot clash with another copy in the program.
 */
#include "tests/render/PngCheck.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace wildcat::test {

uint32_t Picture::At(int x, int y) const {
  // The marker has its top byte set, which a packed pixel leaves zero, so comparing it with a real
  // colour fails.
  if (x < 0 || y < 0 || x >= width || y >= height) return kOutside;
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

bool ReadPng(const std::string& path, Picture& out, std::string* error) {
  int w = 0, h = 0, n = 0;
  // The 4 forces RGBA whatever the file holds, because At() steps four bytes a pixel; n receives
  // the file's own channel count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = path + " is not a readable PNG: " + stbi_failure_reason();
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return true;
}

int CountColours(const Picture& p, int step) {
  std::unordered_set<uint32_t> seen;
  for (int y = 0; y < p.height; y += step)
    for (int x = 0; x < p.width; x += step) seen.insert(p.At(x, y));
  return int(seen.size());
}

int PngCheckMain(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: render_tests --png-check FILE [--allow-flat]\n");
    return 2;
  }
  bool allowFlat = argc > 3 && std::strcmp(argv[3], "--allow-flat") == 0;
  Picture pic;
  std::string error;
  if (!ReadPng(argv[2], pic, &error)) {
    std::fprintf(stderr, "png-check: %s\n", error.c_str());
    return 1;
  }
  int colours = CountColours(pic);
  std::printf("png-check: %s is %dx%d with %d colours\n", argv[2], pic.width, pic.height, colours);
  if (!allowFlat && colours < 2) {
    std::fprintf(stderr, "png-check: %s is one flat colour\n", argv[2]);
    return 1;
  }
  return 0;
}

}  // namespace wildcat::test
