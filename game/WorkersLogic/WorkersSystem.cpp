#include "game/WorkersLogic/WorkersSystem.h"

#include "engine/scene/TypeRegistry.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/MinesLogic/Mine.h"

namespace wildcat {

WC_REGISTER_COMPONENT(WorkersSystem);

void WorkersSystem::Construct(const std::vector<Mine*>& mines, const std::vector<Factory*>& factories) {
  if (_worker) _worker->Construct(*this, mines, factories);
}

void WorkersSystem::LoadProgress(PlayerProgress& progress) {
  _workersData = &progress.WorkersData;
  _bought = _workersData->WorkerBought.Subscribe([this] { OnWorkersBought(); });
}

void WorkersSystem::OnEnable() {
  if (!_enterObserver) return;
  _zone += _enterObserver->Entered.Subscribe([this] { Entered.Invoke(); });
  _zone += _enterObserver->Exited.Subscribe([this] { Exited.Invoke(); });
}

void WorkersSystem::OnWorkersBought() {
  bool bought = IsWorkerBought();
  // Switching the zone off with the car in it ends the car's visit there (its exit is raised).
  if (bought && _enterObserver) _enterObserver->gameObject().SetActive(false);
  if (!_worker) return;
  if (!bought) {
    _worker->gameObject().SetActive(false);
    return;
  }
  _worker->gameObject().SetActive(true);
  // Started once: a second notice (the start after a purchase in the same frame) leaves him be.
  if (!_active) _worker->Activate();
  _active = true;
}

}  // namespace wildcat
