/*
 * Checks an RGBA image, has stb_image_write encode it into a temporary file beside the target,
 * then renames that onto the final path, so a failed write leaves no partial target.
 */
#include "engine/render/PngFile.h"

#include <cstdio>
#include <filesystem>

// Static, so another module's copy of the same single-file library cannot clash with this one.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace wc {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
  // Widening to size_t before multiplying keeps a large image's byte count from overflowing int.
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    if (error) *error = "the image has no pixels or its pixel count does not match its size";
    return false;
  }
  std::string tmp = path + ".tmp";
  if (!stbi_write_png(tmp.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + path;
    std::remove(tmp.c_str());
    return false;
  }
  std::error_code ec;
  // Same directory, so the rename need not cross file systems.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    if (error) *error = "cannot write " + path + ": " + ec.message();
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace wc
