// The step after a finished tutorial: nothing to show, nothing to wait for.
#pragma once

#include "game/Tutorial/TutorialStateMachine.h"

namespace wildcat {

class EmptyState : public ITutorialStep {
 public:
  const char* Name() const override { return "EmptyState"; }
  int StepNumber() const override { return NoNumber; }
  void Enter() override {}
};

}  // namespace wildcat
