// Shared fixtures: an engine on the fixed clock with the real assets (or a scratch assets folder),
// a fresh temporary save folder with its preferences store, and helpers to run frames.
#pragma once

#include "engine/platform/PrefsStore.h"
#include "engine/scene/Engine.h"

#include <filesystem>
#include <memory>
#include <string>

namespace wildcat::test {

// A temporary folder removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return _path; }
  // Writes a file under this folder (creating folders), returns its path.
  std::filesystem::path Write(const std::string& relative, const std::string& text) const;

 private:
  std::filesystem::path _path;
};

std::filesystem::path RealAssets();

// An engine with its own save folder; frames run on a fixed 1/30 s clock.
class EngineFixture {
 public:
  explicit EngineFixture(std::filesystem::path assets = RealAssets(), bool withStore = true);
  ~EngineFixture();
  wc::Engine& engine() { return *_engine; }
  wc::PrefsStore* store() { return _store.get(); }
  const std::filesystem::path& SaveDir() const { return _save.Path(); }
  // Runs n frames of dt each.
  void Frames(int n, float dt = 1.0f / 30.0f);
  // Runs frames until `seconds` of game time have passed (of the run's time while paused).
  void Seconds(double seconds, float dt = 1.0f / 30.0f);
  // Drops the store and the engine and starts both again on the same save folder (a restart).
  void Restart();

 private:
  std::filesystem::path _assets;
  TempDir _save;
  bool _withStore;
  std::unique_ptr<wc::PrefsStore> _store;
  std::unique_ptr<wc::Engine> _engine;
};

}  // namespace wildcat::test
