// Walks the worker straight at its target on the ground, at a fixed speed and facing where it
// goes, until it is within the stopping distance measured on the ground (a target above or below
// counts as reached), then stands and says it came. No navigation: the level keeps the worker's
// ways clear.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/WorkersLogic/WorkerAnimatorController.h"

namespace wildcat {

class WorkerMovementController : public wc::Component {
 public:
  void SetTarget(wc::Transform* targetTransform);
  wc::Event<> Came;
  bool IsCame() const { return _isCame; }
  wc::Transform* CurrentTarget() const { return _currentTargetTransform.get().get(); }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_movementSpeed", _movementSpeed);
    v("_stoppingDistance", _stoppingDistance);
    v("_workerAnimatorController", _workerAnimatorController);
  }
  void Awake() override { _transform = wc::Ref<wc::Transform>(&transform()); }
  void Update() override;

 private:
  float _movementSpeed = 0;
  float _stoppingDistance = 0;
  wc::Ref<WorkerAnimatorController> _workerAnimatorController;
  wc::PerInstance<bool> _isCame;
  wc::PerInstance<wc::Ref<wc::Transform>> _transform;
  wc::PerInstance<wc::Ref<wc::Transform>> _currentTargetTransform;
};

}  // namespace wildcat
