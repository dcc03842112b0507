/*
 * Keeps one process-wide settings record and moves it between the preferences store, the sound mix
 * and the haptics. Load parses the stored text, writes back a repaired record where one is needed
 * and applies the result; Change replaces the record, applies it and then tries to store it. The
 * two share a flag that Load raises when the stored text could not be read or its repair could not
 * be written, and while it is up Change stores nothing.
 */
#include "game/UI/HUD/Settings/GameSettings.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PrefsStore.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace wildcat {

namespace {

// The stored text as a note shows it: short, on one line.
std::string Shown(std::string_view text) {
  std::string s;
  // The cast keeps the bytes of non-ASCII UTF-8 text, negative where char is signed, from being
  // taken for control characters.
  for (char c : text.substr(0, 40)) s += (unsigned char)c < 0x20 ? ' ' : c;
  return text.size() > 40 ? s + "..." : s;
}

struct State {
  SettingsData current;
  bool storeUnreadable = false;  // the stored text could not be read: leave it alone
};
State& TheState() {
  static State s;
  return s;
}

}  // namespace

// Starts from the defaults and overwrites only the fields that hold a real boolean, so one bad
// field does not cost the other. {"Sound":false,"Haptics":1} gives sound off, haptics on and one
// repair.
StoredSettings ReadStoredSettings(std::string_view text) {
  StoredSettings out;
  std::string why;
  nlohmann::json j;
  // Text that fails the nesting check is not parsed: j stays null, which is not an object, and
  // takes the same path as bad JSON. The last argument makes the parser return a discarded value
  // instead of throwing.
  if (wc::CheckJsonNesting(text, 4, &why)) j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    out.repairs.push_back(fmt::format("\"{}\" is not a settings record; sound and haptics are on", Shown(text)));
    return out;
  }
  struct Field {
    const char* name;
    bool SettingsData::*value;
  };
  const Field fields[] = {{"Sound", &SettingsData::Sound}, {"Haptics", &SettingsData::Haptics}};
  for (auto& f : fields) {
    auto it = j.find(f.name);
    if (it == j.end()) {
      out.repairs.push_back(fmt::format("{} was missing; it is on", f.name));
    } else if (!it->is_boolean()) {
      out.repairs.push_back(fmt::format("{} was {}, not true or false; it is on", f.name, Shown(it->dump())));
    } else {
      out.data.*f.value = it->get<bool>();
    }
  }
  for (auto& [key, value] : j.items())
    if (key != "Sound" && key != "Haptics") out.repairs.push_back(fmt::format("the unknown field \"{}\" was dropped", Shown(key)));
  return out;
}

// The doubled braces print as single ones and fmt writes a bool as true or false, so
// ReadStoredSettings takes this text back without a repair.
std::string SettingsToJson(const SettingsData& d) {
  return fmt::format("{{\"Sound\":{},\"Haptics\":{}}}", d.Sound, d.Haptics);
}

namespace Settings {

const SettingsData& Current() { return TheState().current; }

void Apply() {
  const SettingsData& d = Current();
  if (auto* audio = wc::AudioModule::Current()) audio->SetMasterVolume(d.Sound ? 1.0f : 0.0f);
  wc::Haptics::SetEnabled(d.Haptics);
}

void Reset() {
  TheState() = State{};
  Apply();
}

void Load(wc::PrefsStore* store) {
  State& s = TheState();
  s = State{};
  if (!store) store = wc::PrefsStore::Current();
  if (store) {
    wc::PrefsValue stored = store->Get(Key);
    if (stored.failed()) {
      s.storeUnreadable = true;
      wc::ReportError("settings.read_failed",
                      "the stored settings could not be read: {}. Sound and haptics are on; changes apply for this "
                      "run only.",
                      stored.error());
    } else if (stored) {
      StoredSettings read = ReadStoredSettings(*stored);
      s.current = read.data;
      if (!read.repairs.empty()) {
        for (auto& r : read.repairs) wc::ReportNote("settings.repaired", "stored settings: {}", r);
        // The text as it was is kept before the repaired record replaces it.
        if (store->Set(BeforeRepairKey, *stored) && store->Set(Key, SettingsToJson(s.current))) {
          wc::ReportNote("settings.repaired", "the settings were repaired; the text as it was is kept under \"{}\"",
                         BeforeRepairKey);
        } else {
          // Raising the flag here keeps a later Change from overwriting text whose repair did not
          // go through.
          s.storeUnreadable = true;
          wc::ReportError("settings.repaired",
                          "the repaired settings could not be stored ({}); changes apply for this run only",
                          store->Error());
        }
      }
    }
  }
  Apply();
}

bool Change(const SettingsData& data, std::string* why) {
  State& s = TheState();
  // The record is replaced and applied before the store is looked at, so each refusal below still
  // leaves the new settings in force.
  s.current = data;
  Apply();
  auto refuse = [&](std::string reason) {
    if (why) *why = reason;
    wc::ReportError("settings.save_failed", "the settings could not be stored: {}; they apply for this run", reason);
    return false;
  };
  auto* store = wc::PrefsStore::Current();
  if (!store) return refuse("no preferences store is open");
  if (s.storeUnreadable) return refuse("the stored settings could not be read at start, and are left as they were");
  if (!store->Set(Key, SettingsToJson(data))) return refuse(store->Error());
  return true;
}

}  // namespace Settings

}  // namespace wildcat
