/*
 * Forwards each mine's Entered event as one MineEntered event that carries only the mine's type.
 */
#include "game/MinesLogic/MinesEntersObserver.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MinesLogic/Mine.h"

namespace wildcat {

WC_REGISTER_COMPONENT(MinesEntersObserver);

void MinesEntersObserver::Construct(const std::vector<Mine*>& mines) {
  _mines.assign(mines.begin(), mines.end());
  // A repeated Construct must not leave the former mines' handlers subscribed.
  _subscriptions.Clear();
  for (Mine* m : mines) _subscriptions += m->Entered.Subscribe([this](Mine* mine) { MineEntered.Invoke(mine->MineType()); });
}

}  // namespace wildcat
