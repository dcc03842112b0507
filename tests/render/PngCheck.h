// Reading PNGs back and judging them, for the render checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wildcat::test {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first
  static constexpr uint32_t kOutside = 0xFF000000u;  // never a colour: At() outside the picture
  uint32_t At(int x, int y) const;  // 0xRRGGBB
};

bool ReadPng(const std::string& path, Picture& out, std::string* error);
// Distinct colours, counted on a coarse grid of samples (enough to tell a scene from a flat fill).
int CountColours(const Picture& p, int step = 4);

// `render_tests --png-check FILE [--allow-flat]`: 0 when FILE is a PNG with more than one colour
// (or any readable PNG with --allow-flat), else 1 with the reason on stderr.
int PngCheckMain(int argc, char** argv);

}  // namespace wildcat::test
