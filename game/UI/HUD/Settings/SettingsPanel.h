// The settings panel: Esc opens it over the level and closes it again (so does its Close
// button). Its two buttons switch sound and haptics on and off; each change applies at once and
// is stored (GameSettings.h). While it is open the game is paused (GamePause) and its backdrop
// takes every press, so nothing below it is touched.
//
// Esc is read when the frame's input is in (the input module's FrameStarted), which a paused
// engine still runs: the panel closes with the key that opened it.
//
// Data fields: "_panel" (the object shown while open), "_soundButton", "_hapticsButton",
// "_closeButton" (Buttons), "_soundLabel", "_hapticsLabel" (Texts showing each setting), and the
// label texts "_onText" and "_offText" ("{0}" is the setting's name: "Sound: on"), and the
// switches' colours "_onColor" and "_offColor".
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"

#include <string>

namespace wildcat {

class SettingsPanel : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool IsOpen() const;
  void Open();
  void Close();
  void Toggle() { IsOpen() ? Close() : Open(); }
  void ToggleSound();
  void ToggleHaptics();

  wc::Event<> Opened, Closed;

 private:
  void ShowSettings();

  wc::Ref<wc::GameObject> _panel;
  wc::Ref<wc::Button> _soundButton, _hapticsButton, _closeButton;
  wc::Ref<wc::Text> _soundLabel, _hapticsLabel;
  std::string _onText = "{0}: on";
  std::string _offText = "{0}: off";
  wc::Color _onColor{0.25f, 0.43f, 0.55f, 1};
  wc::Color _offColor{0.55f, 0.58f, 0.64f, 1};
  wc::SubscriptionSet _events;
};

}  // namespace wildcat
