/*
 * Holds one flag, stored before listeners are told, so a handler that calls IsFocused sees the new
 * value.
 */
#include "engine/platform/Focus.h"

namespace wc::Focus {

namespace {
bool g_focused = true;
}

bool IsFocused() { return g_focused; }

void Set(bool focused) {
  if (focused == g_focused) return;
  g_focused = focused;
  Changed()(focused);
}

Event<bool>& Changed() {
  static Event<bool> changed;
  return changed;
}

void Reset() { g_focused = true; }

}  // namespace wc::Focus
