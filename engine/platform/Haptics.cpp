#include "engine/platform/Haptics.h"

#include "engine/core/Time.h"

namespace wc::Haptics {

namespace {
std::vector<Record>& Log() {
  static std::vector<Record> log;
  return log;
}
}  // namespace

void Play(Pattern p) { Log().push_back({p, Time::FrameCount(), Time::TimeSinceStart()}); }
const std::vector<Record>& Played() { return Log(); }
void ClearRecord() { Log().clear(); }

const char* Name(Pattern p) {
  switch (p) {
    case Pattern::Success: return "success";
    case Pattern::Warning: return "warning";
    case Pattern::LightImpact: return "light_impact";
    case Pattern::MediumImpact: return "medium_impact";
    case Pattern::HeavyImpact: return "heavy_impact";
  }
  return "?";
}

}  // namespace wc::Haptics
