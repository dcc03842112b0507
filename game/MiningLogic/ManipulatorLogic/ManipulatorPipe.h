// The pipe from the arm's base to its head: its root turns towards the end point within the
// vertical x-y plane, stretches along its local z to the distance between the points less
// _sizeOffset, and sits at their midpoint. It runs after everything else has moved (LateUpdate),
// so it meets the head where the head is drawn.
#pragma once

#include "engine/scene/Ref.h"

namespace wildcat {

class ManipulatorPipe : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override;
  void LateUpdate() override;

 private:
  wc::Ref<wc::Transform> _pipeHolder;
  wc::Ref<wc::Transform> _startPoint;
  wc::Ref<wc::Transform> _endPoint;
  float _sizeOffset = 0;
};

}  // namespace wildcat
