/*
 * Reads both axes afresh on each call and keeps no state.
 */
#include "game/Services/Input/InputService.h"

#include "engine/input/Axes.h"

namespace wildcat {

wc::Vec2 MobileInputService::Axis() { return {wc::Axes::Get(Horizontal), wc::Axes::Get(Vertical)}; }

}  // namespace wildcat
