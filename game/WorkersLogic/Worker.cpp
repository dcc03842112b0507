/*
 * Wires the worker's parts to each other and to the mines and factories, and later starts his AI
 * handler, so he can be built into the scene before he is hired.
 */
#include "game/WorkersLogic/Worker.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Worker);

void Worker::Construct(WorkersSystem& workersSystem, const std::vector<Mine*>& mines,
                       const std::vector<Factory*>& factories) {
  if (!_workerItemsCollector || !_workerMovementController || !_workerAIHandler) return;
  _workerItemsCollector->Initialize();
  // Comes after the collector's Initialize, since the view reads the new inventory's capacity and
  // oil at once.
  if (_workerLoadView) _workerLoadView->Initialize(_workerItemsCollector->Inventory());
  _workerAIHandler->Construct(workersSystem, mines, factories, *_workerItemsCollector, *_workerMovementController);
}

void Worker::Activate() {
  if (_workerAIHandler) _workerAIHandler->Activate();
}

}  // namespace wildcat
