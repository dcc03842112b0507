// Haptic feedback with the five patterns. A desktop has no device: every call is recorded (the
// app's --dump-state lists them under "haptics") and, where a device exists, played. The record
// keeps the most recent kRecentPlays plays and a count of all of them, so a long run (a mine visit
// plays one per broken part) holds a bounded amount.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace wc::Haptics {

enum class Pattern { Success, Warning, LightImpact, MediumImpact, HeavyImpact };

// Plays the pattern, unless haptics are off (the player's setting): then nothing is played or
// recorded.
void Play(Pattern p);
void SetEnabled(bool on);
bool Enabled();

struct Record {
  Pattern pattern;
  int64_t frame;
  double time;
};
inline constexpr std::size_t kRecentPlays = 64;
// The latest plays, oldest first, at most kRecentPlays.
const std::deque<Record>& Played();
// Every play since the last ClearRecord, including those that fell out of Played().
int64_t PlayedCount();
// Forgets every play and turns haptics on again (a new run).
void ClearRecord();
const char* Name(Pattern p);

}  // namespace wc::Haptics
