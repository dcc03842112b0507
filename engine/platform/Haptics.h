// Haptic feedback with the five patterns. A desktop has no device: every call is recorded (the
// app's --dump-state lists them under "haptics") and, where a device exists, played.
#pragma once

#include <cstdint>
#include <vector>

namespace wc::Haptics {

enum class Pattern { Success, Warning, LightImpact, MediumImpact, HeavyImpact };

void Play(Pattern p);

struct Record {
  Pattern pattern;
  int64_t frame;
  double time;
};
const std::vector<Record>& Played();
void ClearRecord();
const char* Name(Pattern p);

}  // namespace wc::Haptics
