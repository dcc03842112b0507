// A landing spot for goods thrown out of a mine's mouth, on one side of the mouth.
#pragma once

#include "engine/data/Enum.h"
#include "engine/scene/Ref.h"

namespace wildcat {

WC_ENUM(SideType, Left, Bottom, Right)

class TargetDropPoint : public wc::Component {
 public:
  wildcat::SideType SideType() const { return _sideType; }
  void VisitFields(wc::FieldVisitor& v) override { v("_sideType", _sideType); }

 private:
  wildcat::SideType _sideType = wildcat::SideType::Left;
};

}  // namespace wildcat
