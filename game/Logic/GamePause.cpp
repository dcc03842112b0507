#include "game/Logic/GamePause.h"

#include "engine/platform/Focus.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "game/UI/HUD/Settings/SettingsPanel.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GamePause);

void WorldPauseHandler::SetPause() {
  _paused = true;
  if (auto* e = wc::Engine::GetOrNull()) e->SetPaused(true);
}

void WorldPauseHandler::Unpause() {
  _paused = false;
  if (auto* e = wc::Engine::GetOrNull()) e->SetPaused(false);
}

namespace {
// Looked up at each use: the registry, not this component, decides how long the service lives.
IPauseHandlerService* Service() { return AllServices::Container().Single<IPauseHandlerService>(); }
}  // namespace

void GamePause::OnEnable() {
  auto* service = Service();
  if (!service) return;  // no game flow (a sandbox scene): nothing to pause through
  service->Register(&_world.get());
  _events += wc::Focus::Changed().Subscribe([this](bool) { Refresh(); });
  if (_settingsPanel) {
    _events += _settingsPanel->Opened.Subscribe([this] { Refresh(); });
    _events += _settingsPanel->Closed.Subscribe([this] { Refresh(); });
  }
  Refresh();
}

void GamePause::OnDisable() {
  _events.Clear();
  if (auto* service = Service()) service->Unregister(&_world.get());
  // Nothing would resume an engine paused by a handler that is gone.
  if (_world->Paused()) _world->Unpause();
}

bool GamePause::Wanted() const { return !wc::Focus::IsFocused() || (_settingsPanel && _settingsPanel->IsOpen()); }

void GamePause::Refresh() {
  auto* service = Service();
  if (!service) return;
  const bool wanted = Wanted();
  if (wanted && !service->IsPaused()) {
    service->SetPause();
  } else if (wanted && !_world->Paused()) {
    _world->SetPause();  // paused since before this level: this handler missed the call
  } else if (!wanted && service->IsPaused()) {
    service->Unpause();
  } else if (!wanted && _world->Paused()) {
    _world->Unpause();
  }
}

}  // namespace wildcat
