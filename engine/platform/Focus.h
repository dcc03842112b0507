// Whether the game's window has the keyboard focus: the window reports its focus events here, and
// a headless run (scenario scripts, tests) sets it the same way, so both take one path. A run
// starts focused. Listeners hear every change, in the order they subscribed: the input module
// releases what was held, the game pauses.
#pragma once

#include "engine/core/Event.h"

namespace wc::Focus {

bool IsFocused();
// Raises Changed only when the value changes.
void Set(bool focused);
Event<bool>& Changed();
// Focused again, without raising Changed (a new run in the same process).
void Reset();

}  // namespace wc::Focus
