// The renderer: an engine module, installed only in windowed runs, that draws each frame in its
// EndFrame (after the UI module has filled the UI draw list):
//   1. the window is cleared to RenderSettings.backgroundColor;
//   2. the sun's shadow map, fitted to what the main camera sees of the ground up to shadowDistance
//      (ShadowFit.h; kept from the frame before when neither the casters nor the view moved), read
//      with a 3x3 filter that fades out at its rim, so edges are soft and the map never ends in a
//      hard line;
//   3. every enabled camera in increasing depth: its clear, opaque batches (instanced), particles,
//      then blended renderers back to front; a camera with a renderPeriod above 1 draws only every
//      Nth frame and its viewport shows the image it drew last in between;
//   4. the UI draw list on top: straight alpha blending, one scissor per command, textures
//      uploaded again when their version changes; a command with a depth plane (a world canvas
//      drawn into the scene) is depth tested against what the cameras drew;
// then the app presents the window. All GL calls of the engine live in engine/render (and the
// window). A headless run has no RenderModule; every render component still works as data.
//
// Depends on: engine/scene (the frame), engine/platform (Window, Screen), the render components
// (MeshRenderer, Camera, Light, RenderSettings, ParticleSystem), DrawList2D.
//
// Index: RenderModule - Stats - screenshots.
#pragma once

#include "engine/scene/Engine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wc {

class Window;

class RenderModule : public EngineModule {
 public:
  struct Options {
    // Keep a copy of each frame's pixels for a screenshot at exit (costs a read-back a frame).
    bool keepLastFrame = false;
  };
  struct Stats {
    int cameras = 0;        // cameras drawn this frame
    int camerasKept = 0;    // cameras shown from the image they drew on an earlier frame
    int drawCalls = 0;
    int instances = 0;      // mesh instances drawn, over every camera
    int shadowCasters = 0;  // instances drawn into the shadow map
    int shadowMapsKept = 0;  // 1 when the map of the frame before was still right
    float shadowTexelSize = 0;  // metres a shadow-map texel covers (0 without shadows)
    int particles = 0;
    int uiCommands = 0;
    double cpuMs = 0;       // time spent in EndFrame
  };

  RenderModule(Window& window, Options options);
  explicit RenderModule(Window& window) : RenderModule(window, Options{}) {}
  ~RenderModule() override;
  RenderModule(const RenderModule&) = delete;
  RenderModule& operator=(const RenderModule&) = delete;

  // False when the GL context cannot run the shaders (reported once); frames are then only cleared.
  bool Ok() const;

  void EndFrame() override;
  // Draws a frame into the back buffer now (EndFrame calls it).
  void RenderFrame();
  const Stats& stats() const;
  // Blocks until the GPU has finished the frame (benchmarks time the whole frame this way).
  void WaitForGpu();

  // Reads the back buffer as top-row-first RGBA (call after RenderFrame, before the window presents).
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  // Writes the kept last frame (Options::keepLastFrame) as a PNG; false with a report if it cannot.
  bool WriteLastFrame(const std::string& path);

  // The app's end-of-run step for --screenshot: writes the PNG through the render module, or says
  // that a screenshot needs a window when the run is headless.
  static void FinishRun(Engine& engine, const std::string& screenshotPath);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace wc
