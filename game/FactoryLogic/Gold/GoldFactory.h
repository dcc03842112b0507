// The gold factory's face; its intake, assembly line and pile grow here with the gold loop.
#pragma once

#include "engine/scene/Ref.h"

namespace wildcat {

class GoldFactory : public wc::Component {};

}  // namespace wildcat
