/*
 * Builds a new machine on each Construct and sends it to the collecting state on Activate, which
 * does nothing before Construct. The machine keeps references to the collector and the movement,
 * so both must outlive it.
 */
#include "game/WorkersLogic/AI/WorkerAIHandler.h"

#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(WorkerAIHandler);

void WorkerAIHandler::Construct(WorkersSystem& workersSystem, const std::vector<Mine*>& mines,
                                const std::vector<Factory*>& factories, WorkerItemsCollector& collector,
                                WorkerMovementController& movement) {
  _stateMachine = std::make_unique<WorkerStateMachine>(workersSystem, mines, factories, collector, movement);
}

void WorkerAIHandler::Activate() {
  if (_stateMachine) _stateMachine->Enter<ItemsCollectingState>();
}

}  // namespace wildcat
