#include "game/Infrastructure/Services/AllServices.h"

namespace wildcat {

AllServices& AllServices::Container() {
  static AllServices container;
  return container;
}

void AllServices::Reset() {
  // Later registrations may depend on earlier ones: let them go newest first.
  for (auto it = _order.rbegin(); it != _order.rend(); ++it) _slots.erase(*it);
  _slots.clear();
  _order.clear();
}

}  // namespace wildcat
