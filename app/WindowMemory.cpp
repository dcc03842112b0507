/*
 * Converts a window's position and size to a small JSON record and back, and moves that record in
 * and out of the preferences store. Reading opens its own store, fetches the text and parses it,
 * and a failure at any of these steps gives nullopt. Writing uses the caller's open store. Neither
 * direction stops the run: an unusable or unsaved record only produces a note.
 */
#include "app/WindowMemory.h"

#include "app/Script.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/platform/PrefsStore.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace wildcat::app {

std::optional<wc::WindowRect> ParseWindowPlace(std::string_view text, std::string* why) {
  nlohmann::json j;
  // When the nesting check refuses the text, j stays null and so fails the object test below, just
  // as unparsable text does.
  if (wc::CheckJsonNesting(text, 4, why)) j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *why = fmt::format("{} is not a window place", Quoted(text));
    return std::nullopt;
  }
  wc::WindowRect r;
  struct Field {
    const char* name;
    int wc::WindowRect::*value;
    int lo, hi;
  };
  const Field fields[] = {{"X", &wc::WindowRect::x, -1000000, 1000000},
                          {"Y", &wc::WindowRect::y, -1000000, 1000000},
                          {"Width", &wc::WindowRect::width, kMinWindowSide, kMaxWindowSide},
                          {"Height", &wc::WindowRect::height, kMinWindowSide, kMaxWindowSide}};
  for (auto& f : fields) {
    auto it = j.find(f.name);
    // The range is tested on the JSON value before get<int> narrows it, so a Width of 5000000000
    // is refused rather than cut down. A Width of 540.0 is refused too, being a float.
    if (it == j.end() || !it->is_number_integer() || *it < f.lo || *it > f.hi) {
      *why = it == j.end() ? fmt::format("{} is missing", f.name)
                           : fmt::format("{} is {}, not a whole number from {} to {}", f.name, it->dump().substr(0, 40), f.lo, f.hi);
      return std::nullopt;
    }
    r.*f.value = it->get<int>();
  }
  return r;
}

std::string WindowPlaceToJson(const wc::WindowRect& r) {
  return fmt::format("{{\"X\":{},\"Y\":{},\"Width\":{},\"Height\":{}}}", r.x, r.y, r.width, r.height);
}

std::optional<wc::WindowRect> ReadWindowPlace(const std::filesystem::path& saveDir) {
  wc::PrefsStore store(saveDir, wc::PrefsStore::Access::ReadOnly);
  if (!store.Ok()) return std::nullopt;  // the run opens the store itself and says what is wrong
  wc::PrefsValue v = store.Get(kWindowKey);
  // Nothing stored yet is no error, so no note is made.
  if (!v) return std::nullopt;
  std::string why;
  auto place = ParseWindowPlace(*v, &why);
  if (!place)
    wc::ReportNote("window.place_unusable", "the remembered window place is not used ({}); the window opens at its default "
                                            "size and the next exit stores its place again",
                   why);
  return place;
}

void RememberWindowPlace(wc::PrefsStore& store, const wc::WindowRect& place) {
  // Returning here leaves the previously stored place untouched.
  if (place.width < kMinWindowSide || place.height < kMinWindowSide) return;  // minimised, or not shown at all
  if (!store.Set(kWindowKey, WindowPlaceToJson(place)))
    wc::ReportNote("window.place_not_kept", "the window's place could not be kept for the next start: {}", store.Error());
}

}  // namespace wildcat::app
