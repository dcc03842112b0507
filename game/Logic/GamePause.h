// The desktop's pause: the game stands still while its window is in the background or the
// settings panel is open, and carries on exactly where it was when both are over.
//
// It goes through the pause service: GamePause registers a WorldPauseHandler (which pauses the
// engine: game time, physics, tweens, routines and sound, see wc::Engine::SetPaused) while it is
// enabled, and calls the service's SetPause and Unpause as the reasons come and go. The level
// loader empties the service's list before each load, so the handler belongs to the level: the
// settings template (instanced by the HUD) carries GamePause. The service's IsPaused outlives a
// level; a new level's GamePause makes the engine match the reasons at once, so a window that
// lost the focus during loading finds its new level paused.
//
// Data fields: "_settingsPanel" (optional "#id"): the panel whose being open pauses the game.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "game/Logic/PauseHandlerService.h"

namespace wildcat {

class SettingsPanel;

// Pauses and resumes the engine.
class WorldPauseHandler final : public IPauseHandler {
 public:
  void SetPause() override;
  void Unpause() override;
  bool Paused() const { return _paused; }

 private:
  bool _paused = false;
};

class GamePause : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override { v.Optional("_settingsPanel", _settingsPanel); }
  void OnEnable() override;
  void OnDisable() override;

  // Whether something asks for the pause now: the window is out of focus or the panel is open.
  bool Wanted() const;

 private:
  void Refresh();

  wc::Ref<SettingsPanel> _settingsPanel;
  wc::PerInstance<WorldPauseHandler> _world;
  wc::SubscriptionSet _events;
};

}  // namespace wildcat
