/*
 * Holds the one TimeState, made on the first call.
 */
#include "engine/core/Time.h"

namespace wc {
TimeState& CurrentTime() {
  static TimeState state;
  return state;
}
}  // namespace wc
