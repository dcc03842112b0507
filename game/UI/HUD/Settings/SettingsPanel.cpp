/*
 * Opens and closes the settings panel and turns its button clicks into settings changes. Each
 * toggle copies the current settings, flips one value, hands the copy to Settings::Change and
 * redraws the labels and button colours from Settings::Current. The subscriptions last from
 * OnEnable to OnDisable. Open and Close return early when there is nothing to change, so Opened
 * and Closed mark real changes only.
 */
#include "game/UI/HUD/Settings/SettingsPanel.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "game/UI/HUD/Settings/GameSettings.h"

#include <fmt/format.h>

namespace wildcat {

WC_REGISTER_COMPONENT(SettingsPanel);

void SettingsPanel::VisitFields(wc::FieldVisitor& v) {
  v("_panel", _panel);
  v("_soundButton", _soundButton);
  v("_hapticsButton", _hapticsButton);
  v("_closeButton", _closeButton);
  v("_soundLabel", _soundLabel);
  v("_hapticsLabel", _hapticsLabel);
  v.Optional("_onText", _onText);
  v.Optional("_offText", _offText);
  v.Optional("_onColor", _onColor);
  v.Optional("_offColor", _offColor);
}

void SettingsPanel::Awake() {
  // Hidden directly rather than through Close, so that no Closed event is raised for a panel that
  // was never opened.
  if (_panel) _panel->SetActive(false);
}

void SettingsPanel::OnEnable() {
  if (_soundButton) _events += _soundButton->onClick.Subscribe([this] { ToggleSound(); });
  if (_hapticsButton) _events += _hapticsButton->onClick.Subscribe([this] { ToggleHaptics(); });
  if (_closeButton) _events += _closeButton->onClick.Subscribe([this] { Close(); });
  if (auto* input = wc::InputModule::Current())
    _events += input->FrameStarted().Subscribe([this] {
      if (wc::Input::GetKeyDown(wc::Key::Escape)) Toggle();
    });
  ShowSettings();
}

void SettingsPanel::OnDisable() {
  _events.Clear();
  Close();
}

bool SettingsPanel::IsOpen() const { return _panel && _panel->activeSelf(); }

void SettingsPanel::Open() {
  if (!_panel || IsOpen()) return;
  ShowSettings();
  _panel->SetActive(true);
  Opened();
}

void SettingsPanel::Close() {
  if (!IsOpen()) return;
  _panel->SetActive(false);
  Closed();
}

void SettingsPanel::ToggleSound() {
  SettingsData d = Settings::Current();
  d.Sound = !d.Sound;
  Settings::Change(d);
  // Redrawn even when the change could not be stored, because Change puts the new value in force
  // either way.
  ShowSettings();
}

void SettingsPanel::ToggleHaptics() {
  SettingsData d = Settings::Current();
  d.Haptics = !d.Haptics;
  Settings::Change(d);
  ShowSettings();
}

void SettingsPanel::ShowSettings() {
  const SettingsData& d = Settings::Current();
  auto label = [this](bool on, const char* name) {
    std::string& text = on ? _onText : _offText;
    // The label text comes from data, so its format can only be checked at run time, where a bad
    // one throws.
    try {
      return fmt::format(fmt::runtime(text), name);
    } catch (const fmt::format_error& e) {
      wc::ReportError("settings.bad_label", "{}: the label text \"{}\" is not a format with one {{0}} ({}); using \"{{0}}: {}\"",
                      gameObject().Path(), text, e.what(), on ? "on" : "off");
      // text refers to the member itself, so the replacement stays and a bad text is reported
      // once, not at every redraw.
      text = on ? "{0}: on" : "{0}: off";
      return fmt::format(fmt::runtime(text), name);
    }
  };
  if (_soundLabel) _soundLabel->SetText(label(d.Sound, "Sound"));
  if (_hapticsLabel) _hapticsLabel->SetText(label(d.Haptics, "Haptics"));
  auto paint = [this](wc::Button* b, bool on) {
    if (auto* image = b ? b->GetComponent<wc::Image>() : nullptr) image->SetColor(on ? _onColor : _offColor);
  };
  paint(_soundButton.get(), d.Sound);
  paint(_hapticsButton.get(), d.Haptics);
}

}  // namespace wildcat
