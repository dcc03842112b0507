// A whole headless frame of the real Level1 (update, physics, tweens, UI layout), with the car
// driving in circles so that physics, the camera and the zones all have work.
#include "engine/input/Axes.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiModule.h"
#include "game/GameSession.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "game/Services/Input/CustomJoystick.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace {

void BM_Level1Frame(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("wildcat-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    wc::PrefsStore store(dir);
    wc::PrefsStore::SetCurrent(&store);
    wc::Engine engine({WILDCAT_ASSETS_DIR});
    engine.AddModule(std::make_unique<wc::PhysicsWorld>());
    engine.AddModule(std::make_unique<wc::UiModule>());
    wildcat::GameSession session(engine);
    engine.LoadSceneNow("Initial");
    for (int i = 0; i < 90; ++i) engine.Tick(1.0f / 30);
    wildcat::CustomJoystick::PointerDown().Invoke();
    float angle = 0;
    for (auto _ : state) {
      angle += 0.05f;
      wc::Axes::Set("Horizontal", std::sin(angle));
      wc::Axes::Set("Vertical", std::cos(angle));
      engine.Tick(1.0f / 30);
    }
    state.counters["objects"] = [&] {
      std::vector<wc::GameObject*> all;
      engine.CollectObjects(all, true);
      return double(all.size());
    }();
    wildcat::AllServices::Container().Reset();
    wc::PrefsStore::SetCurrent(nullptr);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Level1Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
