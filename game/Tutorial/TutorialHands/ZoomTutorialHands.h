// Marks the object of a zoom-gesture hand pair (the drag hint on the mining controls); the hands'
// own gesture animation is template data.
#pragma once

#include "engine/scene/Component.h"

namespace wildcat {

class ZoomTutorialHands : public wc::Component {};

}  // namespace wildcat
