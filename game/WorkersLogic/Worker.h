// The hireable worker: his pick-up, his legs and his carrying machine, started when he is hired.
#pragma once

#include "engine/scene/Ref.h"
#include "game/WorkersLogic/AI/WorkerAIHandler.h"
#include "game/WorkersLogic/WorkerItemsCollector.h"
#include "game/WorkersLogic/WorkerLoadView.h"
#include "game/WorkersLogic/WorkerMovementController.h"

#include <vector>

namespace wildcat {

// Holds the references and passes calls on; the work is done in the parts. WorkersSystem calls
// Construct from its own Construct, and Activate when it finds the worker bought.
class Worker : public wc::Component {
 public:
  // Does nothing at all unless the collector, the movement controller and the AI handler are all
  // set, so no part is wired halfway.
  void Construct(WorkersSystem& workersSystem, const std::vector<Mine*>& mines, const std::vector<Factory*>& factories);
  void Activate();

  WorkerAIHandler* AIHandler() const { return _workerAIHandler.get(); }
  WorkerItemsCollector* ItemsCollector() const { return _workerItemsCollector.get(); }
  WorkerMovementController* MovementController() const { return _workerMovementController.get(); }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_workerAIHandler", _workerAIHandler);
    v("_workerItemsCollector", _workerItemsCollector);
    v("_workerMovementController", _workerMovementController);
    // Optional because a worker can do his work without showing his load; Construct skips the view
    // when it is not set.
    v.Optional("_workerLoadView", _workerLoadView);
  }

 private:
  wc::Ref<WorkerAIHandler> _workerAIHandler;
  wc::Ref<WorkerItemsCollector> _workerItemsCollector;
  wc::Ref<WorkerMovementController> _workerMovementController;
  wc::Ref<WorkerLoadView> _workerLoadView;
};

}  // namespace wildcat
