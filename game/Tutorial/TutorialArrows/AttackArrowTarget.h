// A switchable target marker: its view shows only while the target is marked; off from the start.
#pragma once

#include "engine/scene/Ref.h"

namespace wildcat {

class AttackArrowTarget : public wc::Component {
 public:
  void Activate();
  void Deactivate();

  void VisitFields(wc::FieldVisitor& v) override { v("_viewHolder", _viewHolder); }
  void Awake() override { Deactivate(); }

 private:
  wc::Ref<wc::GameObject> _viewHolder;
};

}  // namespace wildcat
