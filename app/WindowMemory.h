// The window's size and position kept in the preferences store under "Window", as
// {"X":100,"Y":50,"Width":540,"Height":960} (screen points): read before the window opens, written
// when the run ends with the window's place when not fullscreen. A stored value that is no such
// record, or sizes outside kMinWindowSide..kMaxWindowSide, is not used (a note says so) and the
// window opens at its default size; the next clean exit stores a good one over it.
#pragma once

#include "engine/platform/WindowPlacement.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wc {
class PrefsStore;
}

namespace wildcat::app {

inline constexpr const char* kWindowKey = "Window";
inline constexpr int kMinWindowSide = 100, kMaxWindowSide = 16384;

// The place in the stored text, or nullopt with `why`.
std::optional<wc::WindowRect> ParseWindowPlace(std::string_view text, std::string* why);
std::string WindowPlaceToJson(const wc::WindowRect& r);

// Reads the remembered place from the store in `saveDir` without creating or changing anything
// (a run that cannot open its window leaves the save folder alone).
std::optional<wc::WindowRect> ReadWindowPlace(const std::filesystem::path& saveDir);
// Keeps the place for the next start; a store that refuses it is told on stderr, nothing more.
void RememberWindowPlace(wc::PrefsStore& store, const wc::WindowRect& place);

}  // namespace wildcat::app
