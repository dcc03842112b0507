// Where a client is in its visit, for the state dump and the tests.
#pragma once

#include "engine/data/Enum.h"

namespace wildcat {

// walking_in: on the way in (the place is busy); draining: an oil client at the pipe; waiting: a
// gold client taking pieces; paying: notes going onto the stack; walking_out: on the way out (the
// place is free again).
WC_ENUM(ClientStage, walking_in, draining, waiting, paying, walking_out)

}  // namespace wildcat
