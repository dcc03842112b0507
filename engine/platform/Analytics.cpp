#include "engine/platform/Analytics.h"

#include "engine/core/Time.h"
#include "engine/data/Json.h"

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

class Line {
 public:
  explicit Line(std::string_view event) {
    _s = "{\"event\":";
    AppendJsonString(_s, event);
    _s += ",\"time\":";
    _s += FormatDouble(Time::UnscaledTime());
  }
  Line& Str(std::string_view k, std::string_view v) {
    _s += ",";
    AppendJsonString(_s, k);
    _s += ":";
    AppendJsonString(_s, v);
    return *this;
  }
  Line& Num(std::string_view k, double v) {
    _s += ",";
    AppendJsonString(_s, k);
    _s += ":";
    _s += FormatDouble(v);
    return *this;
  }
  void Send() {
    _s += "}";
    auto& s = S();
    ++s.count;
    if (s.file) {
      std::fputs(_s.c_str(), s.file);
      std::fputc('\n', s.file);
      std::fflush(s.file);
    }
    if (s.observer) s.observer(_s);
  }

 private:
  std::string _s;
};
}  // namespace

void ProgressionStarted(int levelId) { Line("progression_started").Num("level_id", levelId).Send(); }
void ProgressionCompleted(int levelId) { Line("progression_completed").Num("level_id", levelId).Send(); }
void TutorialStepStarted(int step) { Line("tutorial_step_started").Num("step", step).Send(); }
void TutorialStepCompleted() { Line("tutorial_step_completed").Send(); }
void ResourceFlow(FlowType type, std::string_view currency, float amount, float finalAmount, std::string_view itemType,
                  std::string_view itemId, std::string_view reason) {
  Line("resource_flow")
      .Str("flow_type", type == FlowType::Source ? "source" : "sink")
      .Str("currency", currency)
      .Num("amount", amount)
      .Num("final_amount", finalAmount)
      .Str("item_type", itemType)
      .Str("item_id", itemId)
      .Str("reason", reason)
      .Send();
}
void MenuOpened(std::string_view menu) { Line("menu_opened").Str("menu", menu).Send(); }
void MenuClosed(std::string_view menu) { Line("menu_closed").Str("menu", menu).Send(); }
void ItemUpgraded(std::string_view itemId, int level, std::string_view reason) {
  Line("item_upgraded").Str("kind", "upgrade").Str("item_id", itemId).Num("level", level).Str("reason", reason).Send();
}

bool OpenLog(const std::filesystem::path& file) {
  CloseLog();
  if (file.empty()) return true;
  S().file = std::fopen(file.c_str(), "a");
  return S().file != nullptr;
}
void CloseLog() {
  if (S().file) std::fclose(S().file);
  S().file = nullptr;
}
void SetObserver(std::function<void(const std::string&)> fn) { S().observer = std::move(fn); }
long EventCount() { return S().count; }

}  // namespace wc::Analytics
