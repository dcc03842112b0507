// PNG files of RGBA pixels (screenshots, test images).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wc {

// Writes top-row-first RGBA pixels; the file appears whole or not at all. False (with `error`
// set) when the pixels do not match the size or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error);

}  // namespace wc
