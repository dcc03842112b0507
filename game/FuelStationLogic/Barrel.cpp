/*
 * Stores the exact fuel amount, while the label, if there is one, drops the fraction without
 * rounding.
 */
#include "game/FuelStationLogic/Barrel.h"

#include "engine/scene/TypeRegistry.h"

#include <fmt/format.h>

namespace wildcat {

WC_REGISTER_COMPONENT(Barrel);

void Barrel::SetCapacity(float value) {
  _currentFuelValue = value;
  if (_currentCapacityText) _currentCapacityText->SetText(fmt::format("{} L.", int(value)));
}

}  // namespace wildcat
