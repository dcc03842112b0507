// A cash note: the amount it is worth and its view, which swells as it leaves a pile and shrinks
// on its way to the car.
#pragma once

#include "engine/scene/Ref.h"

namespace wildcat {

class Cash : public wc::Component {
 public:
  int Count() const { return _value; }
  void SetValue(int value) { _value = value; }
  // To 1.1 times the view's size at creation over 0.8 s.
  void IncreaseScale();
  // To two thirds of the view's size at creation over 0.3 s.
  void ReduceSize();
  void ResetScale();

  void VisitFields(wc::FieldVisitor& v) override {
    v("_cashViewTransform", _cashViewTransform);
    v.Optional("_value", _value);
  }
  void Awake() override;

 private:
  wc::Ref<wc::Transform> _cashViewTransform;
  wc::Vec3 _startScale{1};
  int32_t _value = 0;
};

}  // namespace wildcat
