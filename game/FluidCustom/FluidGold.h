// Marks a gold piece floating in a deposit's oil. Pieces are only for the eye: the gold the player
// gets comes from the deposit's goods table.
#pragma once

#include "engine/scene/Component.h"

namespace wildcat {

class FluidGold : public wc::Component {};

}  // namespace wildcat
