/*
 * Keeps the size in two file-local variables; SetSize updates each dimension on its own and
 * ignores a zero or negative one.
 */
#include "engine/platform/Screen.h"

namespace wc::Screen {

namespace {
int g_width = 540;
int g_height = 960;
}  // namespace

int Width() { return g_width; }
int Height() { return g_height; }
void SetSize(int width, int height) {
  if (width > 0) g_width = width;
  if (height > 0) g_height = height;
}

}  // namespace wc::Screen
