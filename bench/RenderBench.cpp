// The renderer's costs: culling and batching a mine interior's ~2,000 block parts on the CPU, the
// particle and animator updates, and (when a GL context can be had) whole frames with and without
// the shadow map. GL frames use SDL's offscreen driver when there is no display; run under
// xvfb-run or with SDL_VIDEODRIVER=offscreen for the Mesa figures in docs/PERFORMANCE.md.
#include "engine/platform/Window.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// A mine interior: rows of small blocks on a floor, a camera looking down at them from behind.
struct MineScene {
  std::unique_ptr<wc::Engine> engine = std::make_unique<wc::Engine>(wc::Engine::Options{WILDCAT_ASSETS_DIR});
  wc::Camera* camera = nullptr;

  explicit MineScene(int blocks) {
    auto& cam = engine->CreateObject("Camera");
    cam.transform().SetPosition({0, 14, -14});
    cam.transform().SetEulerAngles({40, 0, 0});
    camera = &cam.AddComponent<wc::Camera>();
    camera->SetIsMain(true);
    engine->CreateObject("Sun").AddComponent<wc::Light>().transform().SetEulerAngles({50, -30, 0});
    auto& floor = engine->CreateObject("Floor").AddComponent<wc::MeshRenderer>();
    floor.SetMesh("plane");
    floor.transform().SetLocalScale({60, 1, 60});
    for (int i = 0; i < blocks; ++i) {
      auto& g = engine->CreateObject("Block");
      g.transform().SetPosition({float(i % 50) * 0.5f - 12.5f, float((i / 50) % 4) * 0.5f + 0.25f, float(i / 200) * 0.5f});
      g.transform().SetLocalScale(wc::Vec3(0.45f));
      auto& r = g.AddComponent<wc::MeshRenderer>();
      r.SetMesh(i % 7 == 0 ? "roundedBox" : "box");
      r.material().SetColor({0.55f + 0.1f * float(i % 4), 0.42f, 0.3f, 1});
    }
  }
};

void BM_RenderQueue_MineInterior(benchmark::State& state) {
  MineScene scene(int(state.range(0)));
  wc::RenderQueue queue;
  wc::ViewRequest view{scene.camera->viewProjectionMatrix(), scene.camera->transform().position(), ~0u, false};
  for (auto _ : state) {
    queue.Build(view, wc::MeshRenderer::EnabledRenderers());
    benchmark::DoNotOptimize(queue.instances.data());
  }
  state.counters["batches"] = double(queue.batches.size());
  state.counters["instances"] = double(queue.instances.size());
}
BENCHMARK(BM_RenderQueue_MineInterior)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_ParticleSystems_Simulate(benchmark::State& state) {
  wc::Engine engine({WILDCAT_ASSETS_DIR});
  std::vector<wc::ParticleSystem*> systems;
  for (int i = 0; i < 10; ++i) {
    auto& ps = engine.CreateObject("Fx").AddComponent<wc::ParticleSystem>();
    ps.SetRate(100);
    ps.Simulate(3.0f);  // warm up to a full, steady cloud
    systems.push_back(&ps);
  }
  for (auto _ : state)
    for (auto* ps : systems) ps->Simulate(1.0f / 30.0f);
  int n = 0;
  for (auto* ps : systems) n += ps->particleCount();
  state.counters["particles"] = n;
}
BENCHMARK(BM_ParticleSystems_Simulate)->Unit(benchmark::kMicrosecond);

void BM_Animators_Advance(benchmark::State& state) {
  wc::Engine engine({WILDCAT_ASSETS_DIR});
  std::vector<wc::Animator*> animators;
  for (int i = 0; i < 100; ++i) {
    auto& root = engine.CreateObject("Worker");
    engine.CreateObject("Body", &root.transform());
    auto& a = root.AddComponent<wc::Animator>();
    wc::AnimatorClip bob, swing;
    bob.kind = wc::AnimatorClipKind::bob;
    bob.parameter = swing.parameter = "Speed";
    bob.target = swing.target = "Body";
    swing.kind = wc::AnimatorClipKind::swing;
    swing.axis = {0, 0, 1};
    a.Configure({{"Speed", "float", 1}}, {bob, swing});
    animators.push_back(&a);
  }
  for (auto _ : state)
    for (auto* a : animators) a->Advance(1.0f / 30.0f);
}
BENCHMARK(BM_Animators_Advance)->Unit(benchmark::kMicrosecond);

// Whole frames through GL: the CPU work, the driver and (on Mesa) the rasterising, until the GPU is done.
void BM_RenderFrame_MineInterior(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  wc::Window window(wc::Window::Options{.hidden = true});
  if (!window.Ok()) {
    state.SkipWithError(("no GL window: " + window.Error()).c_str());
    return;
  }
  window.SetVSync(false);
  MineScene scene(int(state.range(0)));
  auto& settings = scene.engine->CreateObject("Look").AddComponent<wc::RenderSettings>();
  settings.look().shadows = state.range(1) != 0;
  wc::RenderModule renderer(window);
  renderer.RenderFrame();  // shaders and uploads happen on the first frame
  renderer.WaitForGpu();
  const bool moving = state.range(2) != 0;
  float t = 0;
  for (auto _ : state) {
    // A following camera moves every frame, so the shadow map is drawn again every frame.
    if (moving) scene.camera->transform().SetPosition({std::sin(t += 0.05f), 14, -14});
    renderer.RenderFrame();
    renderer.WaitForGpu();
  }
  state.counters["drawCalls"] = renderer.stats().drawCalls;
  state.counters["instances"] = renderer.stats().instances;
  state.counters["cpuMs"] = renderer.stats().cpuMs;
}
// Arguments: blocks, shadows on, camera moving.
BENCHMARK(BM_RenderFrame_MineInterior)
    ->Args({0, 0, 0})
    ->Args({2000, 0, 1})
    ->Args({2000, 1, 0})
    ->Args({2000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What --screenshot adds to every frame: reading the finished frame back.
void BM_ReadBackFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  wc::Window window(wc::Window::Options{.hidden = true});
  if (!window.Ok()) {
    state.SkipWithError(("no GL window: " + window.Error()).c_str());
    return;
  }
  MineScene scene(0);
  wc::RenderModule renderer(window);
  renderer.RenderFrame();
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  for (auto _ : state) {
    renderer.ReadPixels(pixels, w, h);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ReadBackFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
