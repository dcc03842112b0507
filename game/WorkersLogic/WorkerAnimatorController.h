// The worker's walk: the animator's float "Speed" (0 standing, 1 walking) drives its bob and swing.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/render/Animator.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class WorkerAnimatorController : public wc::Component {
 public:
  static const int SPEED_KEY;
  void SetSpeed(float speed);
  float Speed() const { return _speed; }
  void VisitFields(wc::FieldVisitor& v) override { v("_animator", _animator); }

 private:
  wc::Ref<wc::Animator> _animator;
  wc::PerInstance<float> _speed;
};

}  // namespace wildcat
