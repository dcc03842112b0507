// Sends gold clients to free platforms.
#pragma once

#include "engine/scene/Ref.h"

namespace wildcat {

class GoldClientsController : public wc::Component {};

}  // namespace wildcat
