// The player's settings: sound and haptics, each on or off. They live in the preferences store
// beside the progress, under their own key, as {"Sound":true,"Haptics":true}, and apply at once:
// sound off silences the mix (the game's clock still plays every sound, unheard), haptics off
// plays no pattern.
//
// Stored text is outside input. A value that is not true or false, a field missing or unknown,
// or text that is not a settings record at all is repaired on load: each repair is noted on
// stderr, the text as it was is kept under "Settings.before-repair" and the repaired record is
// stored. A store that cannot be read leaves the stored text alone: the defaults apply and this
// run's changes are not stored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wc {
class PrefsStore;
}

namespace wildcat {

struct SettingsData {
  bool Sound = true;
  bool Haptics = true;
  friend bool operator==(const SettingsData&, const SettingsData&) = default;
};

struct StoredSettings {
  SettingsData data;
  std::vector<std::string> repairs;  // empty when the text was a good record
};
StoredSettings ReadStoredSettings(std::string_view text);
std::string SettingsToJson(const SettingsData& data);

namespace Settings {

inline constexpr const char* Key = "Settings";
inline constexpr const char* BeforeRepairKey = "Settings.before-repair";

// The settings in force (the defaults until Load).
const SettingsData& Current();
// Reads them from the store (the current one when null), repairs what needs it, and applies them.
void Load(wc::PrefsStore* store = nullptr);
// Applies the new settings at once and stores them. False, with the reason, when they could not
// be stored (they apply for this run all the same).
bool Change(const SettingsData& data, std::string* why = nullptr);
// Applies the current settings to the sound mix and the haptics (after a new audio module).
void Apply();
// The defaults again, stored nowhere (a new run in the same process).
void Reset();

}  // namespace Settings

}  // namespace wildcat
