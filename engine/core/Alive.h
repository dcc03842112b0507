// The liveness token behind every weak handle. An Object owns one; handles share it. When the
// object is destroyed (from the Destroy call on, not only when its memory goes), the token's
// pointer is cleared and every handle reads null.
#pragma once

#include <memory>

namespace wc {

class Object;

struct AliveToken {
  Object* object = nullptr;
};
using AlivePtr = std::shared_ptr<AliveToken>;

}  // namespace wc
