#include "app/ScreenshotCommand.h"

#include "engine/core/Log.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Engine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wildcat::app {

namespace {

// The one request a script can have open at a time: it waits for the frame before its next line.
struct Request {
  enum class State { None, Waiting, Written, Failed } state = State::None;
  std::string path;
  std::string error;
  int polls = 0;  // the script looks before every frame: the first look comes before the frame is drawn
};

Request g_request;
bool g_frames = false;
bool g_toldNoFrames = false;

// Until the frame is written the script waits; then it goes on, or fails with the reason.
Outcome PollRequest() {
  switch (g_request.state) {
    case Request::State::Waiting:
      if (++g_request.polls < 2) return Outcome::Later(PollRequest);
      g_request = {};
      return Outcome::Fail("screenshot: a frame went by and was not saved (this run does not hand its frames over)");
    case Request::State::Failed: {
      std::string why = g_request.error;
      g_request = {};
      return Outcome::Fail("screenshot: " + why);
    }
    case Request::State::None:
    case Request::State::Written: break;
  }
  g_request = {};
  return Outcome::Done();
}

}  // namespace

void SetFramesForScreenshots(bool on) {
  g_frames = on;
  g_request = {};
  g_toldNoFrames = false;
}

void TakeRequestedScreenshot(wc::Engine& engine) {
  if (g_request.state != Request::State::Waiting) return;
  g_request.state = Request::State::Failed;
  auto* render = engine.GetModule<wc::RenderModule>();
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (!render || !render->ReadPixels(rgba, width, height)) {
    g_request.error = "the window has no pixels to save (is it minimised?)";
    return;
  }
  if (!wc::WritePng(g_request.path, width, height, rgba, &g_request.error)) return;
  g_request.state = Request::State::Written;
}

void AddScreenshotCommand(CommandTable& t) {
  t.Add("screenshot",
        {"screenshot FILE", "save the next frame drawn as a PNG (a windowed run only; headless, a note and nothing written)",
         [](const std::vector<std::string>& a) { return a.size() == 1 ? std::string() : std::string("needs one file name"); },
         [](const std::vector<std::string>& a) {
           if (!g_frames) {
             if (!g_toldNoFrames)
               wc::ReportNote("screenshot.no_frames",
                              "screenshot {}: this run draws no frames, so its screenshot commands write nothing "
                              "(run it in a window, under xvfb-run -a where there is no display)",
                              Escaped(a[0]));
             g_toldNoFrames = true;
             return Outcome::Done();
           }
           g_request = {Request::State::Waiting, a[0], {}, 0};
           return Outcome::Later(PollRequest);
         }});
}

}  // namespace wildcat::app
