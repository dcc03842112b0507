// The arm the player drives inside a mine. Only its identity exists yet: the mine interiors hand
// it to their oil deposits. Lowering, driving, drilling and pumping grow here.
#pragma once

#include "engine/scene/Component.h"

namespace wildcat {

class Manipulator : public wc::Component {};

}  // namespace wildcat
