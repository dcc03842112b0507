/*
 * Relays the mining system's Deactivated event as MineExited with that system as argument;
 * Construct needs a non-null system.
 */
#include "game/MinesLogic/MinesExitsObserver.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/MiningSystem.h"

namespace wildcat {

WC_REGISTER_COMPONENT(MinesExitsObserver);

void MinesExitsObserver::Construct(MiningSystem* miningSystem) {
  _miningSystem = miningSystem;
  _subscription = miningSystem->Deactivated.Subscribe([this] { MineExited.Invoke(_miningSystem.get()); });
}

}  // namespace wildcat
