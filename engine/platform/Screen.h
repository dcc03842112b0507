// The size of the drawable screen in pixels. The app sets it from the window each frame; a headless
// run keeps the default portrait 540x960, so layout and cameras behave the same without a window.
#pragma once

namespace wc::Screen {

int Width();
int Height();
void SetSize(int width, int height);

}  // namespace wc::Screen
