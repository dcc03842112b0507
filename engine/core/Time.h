// Frame time, unscaled frame time, time scale, frame count, target frame rate and the fixed
// physics step. While the engine is paused, game time and unscaled time both stand still; only
// the frame count and the run's realtime go on. The engine owns one TimeState and updates it once per frame; game code reads it
// through the Time functions. Inside a physics step DeltaTime() is the fixed step, as game code
// that runs there expects.
#pragma once

#include <cstdint>

namespace wc {

struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;  // 50 Hz physics
  double time = 0;
  double unscaledTime = 0;
  // Every frame's time, paused or not: how long the run has gone on (scenario scripts count it).
  double realtime = 0;
  double fixedTime = 0;
  int64_t frameCount = 0;
  int targetFrameRate = -1;
  bool inFixedStep = false;
};

TimeState& CurrentTime();

namespace Time {
inline float DeltaTime() {
  auto& t = CurrentTime();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
inline float UnscaledDeltaTime() { return CurrentTime().unscaledDeltaTime; }
inline float TimeScale() { return CurrentTime().timeScale; }
inline void SetTimeScale(float s) { CurrentTime().timeScale = s < 0 ? 0 : s; }
inline float FixedDeltaTime() { return CurrentTime().fixedDeltaTime; }
inline double TimeSinceStart() { return CurrentTime().time; }
inline double UnscaledTime() { return CurrentTime().unscaledTime; }
inline double Realtime() { return CurrentTime().realtime; }
inline int64_t FrameCount() { return CurrentTime().frameCount; }
inline int TargetFrameRate() { return CurrentTime().targetFrameRate; }
inline void SetTargetFrameRate(int fps) { CurrentTime().targetFrameRate = fps; }
}  // namespace Time

}  // namespace wc
