#include "app/EngineModules.h"

#include "engine/audio/AudioModule.h"
#include "engine/fluid/Fluid.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiModule.h"

namespace wildcat::app {

void InstallEngineModules(wc::Engine& engine, wc::Window* window, const RunOptions& options) {
  // Modules run in the order they are added: input first (its events feed the frame), then
  // physics, the fluid solvers (stepped in EndFrame, before anything draws them), audio, the UI
  // (which fills the draw list) and rendering last. A headless run has everything but the
  // renderer, so game behaviour is the same with and without a window.
  auto& input = engine.AddModule(std::make_unique<wc::InputModule>());
  if (window) input.AttachWindow(*window);
  engine.AddModule(std::make_unique<wc::PhysicsWorld>());
  engine.AddModule(std::make_unique<wc::FluidModule>());
  engine.AddModule(std::make_unique<wc::AudioModule>(wc::AudioModule::Options{.openDevice = window != nullptr}));
  engine.AddModule(std::make_unique<wc::UiModule>());
  if (window)
    engine.AddModule(std::make_unique<wc::RenderModule>(*window, wc::RenderModule::Options{!options.screenshot.empty()}));
}

bool FinishEngineModules(wc::Engine& engine, const RunOptions& options) {
  if (options.screenshot.empty()) return true;
  // The command line refuses --screenshot without a window, so a renderer is there.
  auto* render = engine.GetModule<wc::RenderModule>();
  return render && render->WriteLastFrame(options.screenshot);
}

}  // namespace wildcat::app
