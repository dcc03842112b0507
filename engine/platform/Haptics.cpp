/*
 * Keeps one process-wide record of plays and the switch that turns them off.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/Time.h"

namespace wc::Haptics {

namespace {
struct Log {
  std::deque<Record> recent;
  int64_t count = 0;
  bool enabled = true;
};
Log& TheLog() {
  static Log log;
  return log;
}
}  // namespace

void Play(Pattern p) {
  Log& log = TheLog();
  if (!log.enabled) return;
  // Drops the oldest play before adding one, so the queue never exceeds kRecentPlays. The 65th
  // play pushes out the first, while count goes on to 65.
  if (log.recent.size() == kRecentPlays) log.recent.pop_front();
  log.recent.push_back({p, Time::FrameCount(), Time::TimeSinceStart()});
  ++log.count;
}
const std::deque<Record>& Played() { return TheLog().recent; }
int64_t PlayedCount() { return TheLog().count; }
// Assigning a fresh Log resets the plays, the count and the switch together.
void ClearRecord() { TheLog() = Log{}; }
void SetEnabled(bool on) { TheLog().enabled = on; }
bool Enabled() { return TheLog().enabled; }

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
