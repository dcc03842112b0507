/*
 * Two events work together through one flag: the deposits running out only sets it, and a later
 * Deactivated of the mining system reads it and raises AllOilDepositsEnded.
 */
#include "game/MinesLogic/MinesOilDepositsObserver.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/MiningSystem.h"

namespace wildcat {

WC_REGISTER_COMPONENT(MinesOilDepositsObserver);

void MinesOilDepositsObserver::Construct(MiningSystem* miningSystem) {
  _miningSystem = miningSystem;
  // Cleared before the null check, so Construct with null detaches the observer.
  _subscriptions.Clear();
  if (!miningSystem) return;
  _subscriptions += miningSystem->Deactivated.Subscribe([this] {
    if (_isCanGoToNextLevel) AllOilDepositsEnded.Invoke();
  });
  if (DestructibleMinesController* mines = miningSystem->DestructibleMinesController())
    _subscriptions += mines->AllOilDepositsEnded.Subscribe([this] {
      if (_canToSendEvent) _isCanGoToNextLevel = true;
    });
}

void MinesOilDepositsObserver::OnDestroy() { _subscriptions.Clear(); }

}  // namespace wildcat
