// Marks the drill tool's object: the one the tool switch shrinks away and grows back.
#pragma once

#include "engine/scene/Component.h"

namespace wildcat {

class DrillHolder : public wc::Component {};

}  // namespace wildcat
