/*
 * Sets up what a test needs around the engine: a temporary directory, the assets path and an
 * engine with an optional preferences store. The engine, the services container and the current
 * store are torn down together, and Restart() builds a new engine over the same save directory.
 * Frames() and Seconds() then drive that engine by ticking it.
 */
#include "tests/support/TestEnv.h"

#include "engine/input/Axes.h"
#include "game/Infrastructure/Services/AllServices.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <unistd.h>

namespace wildcat::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  auto base = std::filesystem::temp_directory_path();
  std::random_device rd;
  for (;;) {
    auto p = base / ("wildcat-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                     std::to_string(rd() % 100000));
    // False means the name is already taken, so the loop tries another.
    if (std::filesystem::create_directory(p)) {
      _path = p;
      break;
    }
  }
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& text) const {
  auto p = _path / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

std::filesystem::path RealAssets() {
  if (const char* env = std::getenv("WILDCAT_ASSETS"); env && *env) return env;
  return WILDCAT_ASSETS_DIR;
}

EngineFixture::EngineFixture(std::filesystem::path assets, bool withStore) : _assets(std::move(assets)), _withStore(withStore) {
  Restart();
}

EngineFixture::~EngineFixture() {
  _engine.reset();
  AllServices::Container().Reset();
  wc::PrefsStore::SetCurrent(nullptr);
  _store.reset();
  wc::Axes::ResetAll();
}

void EngineFixture::Restart() {
  _engine.reset();
  AllServices::Container().Reset();
  // The global pointer is cleared before the store it refers to is destroyed.
  wc::PrefsStore::SetCurrent(nullptr);
  _store.reset();
  if (_withStore) {
    _store = std::make_unique<wc::PrefsStore>(_save.Path());
    wc::PrefsStore::SetCurrent(_store.get());
  }
  _engine = std::make_unique<wc::Engine>(wc::Engine::Options{_assets});
}

void EngineFixture::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) _engine->Tick(dt);
}

void EngineFixture::Seconds(double seconds, float dt) {
  // A paused engine's game time stands still: then the seconds are the run's.
  double& clock = _engine->IsPaused() ? _engine->time().realtime : _engine->time().time;
  // The small slack absorbs rounding: ten steps of 0.1 that add up to just under 1 do not cost an
  // eleventh tick.
  double end = clock + seconds - 1e-6;
  while (clock < end) _engine->Tick(dt);
}

}  // namespace wildcat::test
