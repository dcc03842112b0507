// A whole headless frame of the real Level1 (update, physics, tweens, UI layout), with the car
// driving in circles so that physics, the camera and the zones all have work.
//   Level1Frame       a new game: the main tutorial running, nobody hired
//   Level1FrameBusy   the finished loop: both tutorials done, the worker hired and carrying the oil
//                     Mine1 throws out every 20 s to the refinery, which converts it, clients
//                     walking up and paying, the notes piling up, every upgrade pad in place
// Each frame is one call of PlayFrame, so `valgrind --tool=callgrind
// --toggle-collect='*PlayFrame*'` counts the frames alone (docs/PERFORMANCE.md).
#include "engine/input/Axes.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiModule.h"
#include "game/CashLogic/Cash.h"
#include "game/ClientsLogic/Oil/Client.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/Data/Inventory/Item.h"
#include "game/GameSession.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/MinesLogic/ItemsSpawner.h"
#include "game/MinesLogic/Mine.h"
#include "game/Services/Input/CustomJoystick.h"
#include "game/UpgradeLogic/UpgradePoint.h"
#include "game/WorkersLogic/Worker.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

constexpr float kFrame = 1.0f / 30;

// One frame with the joystick held at the next point of a circle.
[[gnu::noinline]] void PlayFrame(wc::Engine& engine, float& angle) {
  angle += 0.05f;
  wc::Axes::Set("Horizontal", std::sin(angle));
  wc::Axes::Set("Vertical", std::cos(angle));
  engine.Tick(kFrame);
}

// A store in a scratch folder for one benchmark, removed afterwards.
struct ScratchStore {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("wildcat-bench-" + std::to_string(::getpid()));
  std::optional<wc::PrefsStore> store;
  ScratchStore() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    store.emplace(dir);
    wc::PrefsStore::SetCurrent(&*store);
  }
  ~ScratchStore() {
    wc::PrefsStore::SetCurrent(nullptr);
    store.reset();
    std::filesystem::remove_all(dir);
  }
};

// The real game from Initial, `seconds` of game time in.
struct Game {
  wc::Engine engine{{WILDCAT_ASSETS_DIR}};
  std::optional<wildcat::GameSession> session;
  explicit Game(float seconds) {
    engine.AddModule(std::make_unique<wc::PhysicsWorld>());
    engine.AddModule(std::make_unique<wc::UiModule>());
    session.emplace(engine);
    engine.LoadSceneNow("Initial");
    for (int i = 0; i < int(seconds / kFrame); ++i) engine.Tick(kFrame);
  }
  ~Game() {
    session.reset();
    wildcat::AllServices::Container().Reset();
  }
  double Objects() {
    std::vector<wc::GameObject*> all;
    engine.CollectObjects(all, true);
    return double(all.size());
  }
};

void BM_Level1Frame(benchmark::State& state) {
  ScratchStore scratch;
  Game game(3);
  wildcat::CustomJoystick::PointerDown().Invoke();
  float angle = 0;
  for (auto _ : state) PlayFrame(game.engine, angle);
  state.counters["objects"] = game.Objects();
}
BENCHMARK(BM_Level1Frame)->Unit(benchmark::kMicrosecond);

void BM_Level1FrameBusy(benchmark::State& state) {
  ScratchStore scratch;
  {
    // A new game, marked past both tutorials with the worker hired, and saved.
    Game first(2);
    auto* progress = wildcat::AllServices::Container().Single<wildcat::IPersistentProgressService>()->Progress();
    auto* saver = wildcat::AllServices::Container().Single<wildcat::ISaveLoadService>();
    if (!progress || !saver) {
      state.SkipWithError("the new game has no progress");
      return;
    }
    progress->TutorialData.IsMainTutorialCompleted = true;
    progress->TutorialData.IsGoldCollectingTutorialCompleted = true;
    progress->WorkersData.IsWorkerBought = true;
    if (!saver->SaveProgress()) {
      state.SkipWithError("the progress could not be saved");
      return;
    }
  }
  Game game(3);
  wildcat::ItemsSpawner* spawner = nullptr;
  for (auto* mine : wc::FindObjectsOfType<wildcat::Mine>())
    if (mine->MineType() == wildcat::MineType::Mine1) spawner = mine->ItemsSpawner();
  if (!spawner || wc::FindObjectsOfType<wildcat::Worker>().empty()) {
    state.SkipWithError("Level1 has no Mine1 spawner or no worker");
    return;
  }
  // A mining visit's worth of oil every 20 s; a minute first, so clients and notes are under way.
  int frame = 0;
  auto play = [&](float& angle) {
    if (frame++ % 600 == 0) spawner->SpawnItems({{wildcat::ItemType::Oil, 30}});
    PlayFrame(game.engine, angle);
  };
  wildcat::CustomJoystick::PointerDown().Invoke();
  float angle = 0;
  // The warm-up's frames are played the same way but outside PlayFrame, so a profile counts
  // only the measured ones.
  for (; frame < 1800; ++frame) {
    if (frame % 600 == 0) spawner->SpawnItems({{wildcat::ItemType::Oil, 30}});
    angle += 0.05f;
    wc::Axes::Set("Horizontal", std::sin(angle));
    wc::Axes::Set("Vertical", std::cos(angle));
    game.engine.Tick(kFrame);
  }
  double notesMax = 0, clientsMax = 0;
  for (auto _ : state) {
    play(angle);
    if (frame % 300 == 0) {
      state.PauseTiming();
      notesMax = std::max(notesMax, double(wc::FindObjectsOfType<wildcat::Cash>().size()));
      clientsMax = std::max(clientsMax, double(wc::FindObjectsOfType<wildcat::Client>().size()));
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = game.Objects();
  state.counters["notes"] = double(wc::FindObjectsOfType<wildcat::Cash>().size());
  state.counters["notesMax"] = notesMax;
  state.counters["clientsMax"] = clientsMax;
  state.counters["pads"] = double(wc::FindObjectsOfType<wildcat::UpgradePoint>().size());
}
BENCHMARK(BM_Level1FrameBusy)->Unit(benchmark::kMicrosecond);

}  // namespace
