/*
 * Builds a JSON object for an event, counts it, and passes it to the open log and the observer, if
 * there are any. The public event functions chain calls on a temporary Line and end with Send,
 * which is where the shared State is touched. Opening or closing the log does not reset the count
 * or the observer.
 */
#include "engine/platform/Analytics.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Json.h"

#include <cmath>
#include <cstdio>

namespace wc::Analytics {

namespace {
struct State {
  std::FILE* file = nullptr;
  std::function<void(const std::string&)> observer;
  long count = 0;
};
State& S() {
  static State s;
  return s;
}

// The log must stay valid JSON whatever text the game passes in: bytes that are not UTF-8 become
// U+FFFD.
std::string ValidUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    auto c = static_cast<unsigned char>(in[i]);
    // The lead byte gives the length of the sequence: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3
    // and 11110xxx is 4. Zero marks a byte that cannot start one, such as a stray continuation
    // byte.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = n > 0 && i + n <= in.size();
    for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(in[i + k]) & 0xC0) == 0x80;
    if (ok && n > 1) {
      // No overlong forms, surrogates or values past U+10FFFF.
      uint32_t cp = c & (0x7F >> n);
      // Each continuation byte adds six bits. For E2 82 AC the lead leaves 2, then 0x82, then
      // 0x20AC, which is at least kMin[3] and so is kept. C0 80 decodes to 0, below kMin[2], and
      // is refused as overlong.
      for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
      static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= kMin[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (ok) {
      out.append(in.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      // Moves on by one byte and not by n, so a valid character right after a broken lead byte is
      // still found. C0 80 thus becomes two replacement characters.
      ++i;
    }
  }
  return out;
}

// The constructor opens the object and Send closes it, so Send must come last and once. The event
// name is kept as a view for error messages, so its text must outlive the Line. Keys and event
// names skip ValidUtf8 and must be valid UTF-8 already.
class Line {
 public:
  explicit Line(std::string_view event) : _event(event) {
    _s = "{\"event\":";
    AppendJsonString(_s, event);
    _s += ",\"time\":";
    _s += FormatDouble(Time::UnscaledTime());
  }
  Line& Str(std::string_view k, std::string_view v) {
    _s += ",";
    AppendJsonString(_s, k);
    _s += ":";
    AppendJsonString(_s, ValidUtf8(v));
    return *this;
  }
  Line& Int(std::string_view k, int v) {
    _s += ",";
    AppendJsonString(_s, k);
    _s += ":";
    _s += std::to_string(v);
    return *this;
  }
  // Amounts are always written as floating-point numbers ("5.0", never "5"), so that readers
  // which tell integers from floats see one type for the field.
  Line& Amount(std::string_view k, float v) {
    // JSON has no way to write NaN or infinity, so the line would not parse.
    if (!std::isfinite(v)) {
      ReportError("analytics.bad_amount", "the \"{}\" of a {} event is not a finite number; logged as 0", k, _event);
      v = 0;
    }
    std::string text = FormatFloat(v);
    // Text with an exponent already reads as floating point, and adding ".0" after it would break
    // the number.
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    _s += ",";
    AppendJsonString(_s, k);
    _s += ":";
    _s += text;
    return *this;
  }
  void Send() {
    _s += "}";
    auto& s = S();
    // Counted before the file is looked at, so events without an open log count too.
    ++s.count;
    if (s.file) {
      std::fputs(_s.c_str(), s.file);
      std::fputc('\n', s.file);
      // Flushed per event, so lines already sent survive if the game crashes.
      std::fflush(s.file);
    }
    if (s.observer) s.observer(_s);
  }

 private:
  std::string_view _event;
  std::string _s;
};
}  // namespace

void ProgressionStarted(int levelId) { Line("progression_started").Int("level_id", levelId).Send(); }
void ProgressionCompleted(int levelId) { Line("progression_completed").Int("level_id", levelId).Send(); }
void TutorialStepStarted(int step) { Line("tutorial_step_started").Int("step", step).Send(); }
void TutorialStepCompleted() { Line("tutorial_step_completed").Send(); }
void ResourceFlow(FlowType type, std::string_view currency, float amount, float finalAmount, std::string_view itemType,
                  std::string_view itemId, std::string_view reason) {
  Line("resource_flow")
      .Str("flow_type", type == FlowType::Source ? "source" : "sink")
      .Str("currency", currency)
      .Amount("amount", amount)
      .Amount("final_amount", finalAmount)
      .Str("item_type", itemType)
      .Str("item_id", itemId)
      .Str("reason", reason)
      .Send();
}
void MenuOpened(std::string_view menu) { Line("menu_opened").Str("menu", menu).Send(); }
void MenuClosed(std::string_view menu) { Line("menu_closed").Str("menu", menu).Send(); }
void ItemUpgraded(std::string_view itemId, int level, std::string_view reason) {
  Line("item_upgraded").Str("kind", "upgrade").Str("item_id", itemId).Int("level", level).Str("reason", reason).Send();
}

bool OpenLog(const std::filesystem::path& file) {
  // Closes the old log even if the new one then fails to open or the path is empty. Either way
  // events are still counted.
  CloseLog();
  if (file.empty()) return true;
  S().file = std::fopen(file.c_str(), "a");
  if (!S().file) {
    ReportError("analytics.open_failed", "cannot append to {}; events are counted but not written", file.string());
    return false;
  }
  return true;
}
void CloseLog() {
  if (S().file) std::fclose(S().file);
  S().file = nullptr;
}
void SetObserver(std::function<void(const std::string&)> fn) { S().observer = std::move(fn); }
long EventCount() { return S().count; }

}  // namespace wc::Analytics
