// The worker's mind: it owns the carrying machine and starts it when the worker is hired.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "game/WorkersLogic/AI/WorkerStateMachine.h"

#include <memory>

namespace wildcat {

class WorkerAIHandler : public wc::Component {
 public:
  void Construct(WorkersSystem& workersSystem, const std::vector<Mine*>& mines, const std::vector<Factory*>& factories,
                 WorkerItemsCollector& collector, WorkerMovementController& movement);
  void Activate();
  WorkerStateMachine* StateMachine() const { return _stateMachine.get().get(); }

 private:
  // Built by Construct: a copy (a template's instance) builds its own.
  wc::PerInstance<std::unique_ptr<WorkerStateMachine>> _stateMachine;
};

}  // namespace wildcat
