// Periodic mining work (fuel steps, damage ticks) sums frame times in floats; without a little
// slack, 30 frames of 1/30 s can fall just short of 1 s and fire a frame late. The routines' waits
// allow the same 10 microseconds.
#pragma once

namespace wildcat {

inline constexpr float kTimeTolerance = 1e-5f;

}  // namespace wildcat
