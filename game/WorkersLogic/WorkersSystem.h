// The workers' base and hire zone; the worker and its carrying machine grow here.
#pragma once

#include "engine/scene/Ref.h"
#include "game/Infrastructure/Services/ProgressServices.h"

#include <vector>

namespace wildcat {

class Mine;
class Factory;

class WorkersSystem : public wc::Component, public ISavedProgressReader {
 public:
  void Construct(const std::vector<Mine*>& mines, const std::vector<Factory*>& factories);
  void LoadProgress(PlayerProgress& progress) override { _workersData = &progress.WorkersData; }
  wc::Event<> Entered, Exited;

 private:
  std::vector<wc::Ref<Mine>> _mines;
  std::vector<wc::Ref<Factory>> _factories;
  WorkersData* _workersData = nullptr;
};

}  // namespace wildcat
