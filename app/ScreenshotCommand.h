// The scenario command `screenshot FILE`: the next frame drawn is saved as a PNG of the window's
// size, and the script goes on once it is written (a file that cannot be written fails the run).
// One script then gives a picture per moment, where --screenshot gives the last frame only.
// A run that draws no frames (headless, or the browser's page) writes nothing and says so once on
// stderr, so the same script still plays headless, where it is quick to check that it reaches its
// moments.
#pragma once

#include "app/Script.h"

namespace wc {
class Engine;
}

namespace wildcat::app {

void AddScreenshotCommand(CommandTable& table);

// A windowed desktop run says so before its first frame, and then hands every drawn frame to
// TakeRequestedScreenshot after drawing it and before showing it.
void SetFramesForScreenshots(bool on);
void TakeRequestedScreenshot(wc::Engine& engine);

}  // namespace wildcat::app
