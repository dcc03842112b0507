// The workers' base: its hire zone and its one worker. Until the worker is bought the zone stands
// at the base and the worker is away; once bought (now or in an earlier session) the zone is gone
// and the worker carries goods from the mines to the first oil factory on his own. The system's
// own position is the worker's base.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/WorkersLogic/Worker.h"

#include <vector>

namespace wildcat {

class Mine;
class Factory;

class WorkersSystem : public wc::Component, public ISavedProgressReader {
 public:
  void Construct(const std::vector<Mine*>& mines, const std::vector<Factory*>& factories);
  void LoadProgress(PlayerProgress& progress) override;
  // The hero entered the hire zone (after its hold), and left it after such an entry.
  wc::Event<> Entered, Exited;

  wildcat::Worker* Worker() const { return _worker.get(); }
  EnterObserver* HireZone() const { return _enterObserver.get(); }
  bool IsWorkerBought() const { return _workersData && _workersData->IsWorkerBought; }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_worker", _worker);
    v("_enterObserver", _enterObserver);
  }
  void OnEnable() override;
  void OnDisable() override { _zone.Clear(); }
  void Start() override { OnWorkersBought(); }
  void OnDestroy() override { _bought.Reset(); }

 private:
  void OnWorkersBought();

  wc::Ref<wildcat::Worker> _worker;
  wc::Ref<EnterObserver> _enterObserver;
  wc::PerInstance<WorkersData*> _workersData;
  wc::PerInstance<bool> _active;
  wc::SubscriptionSet _zone;
  wc::Subscription _bought;
};

}  // namespace wildcat
