// Something that runs routines for others: the bootstrapper (start only) and the invokable runner.
#pragma once

#include "engine/routine/Routine.h"

namespace wildcat {

class ICoroutineRunner {
 public:
  virtual ~ICoroutineRunner() = default;
  virtual wc::RoutineHandle StartCoroutine(wc::Routine routine) = 0;
  virtual wc::RoutineHandle StartRoutine(wc::Routine routine) = 0;
  virtual void StopRoutine(wc::RoutineHandle handle) = 0;
};

}  // namespace wildcat
