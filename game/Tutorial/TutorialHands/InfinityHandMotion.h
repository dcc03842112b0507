// The drag gesture of the dragging hand: its object traces a figure of eight about where it was
// placed, `_width` by `_height` reference pixels, once every `_period` seconds. When the hand's
// placement (on its parent) names a way to drag, it swipes that way instead: from the centre out
// to half the width, again and again.
#pragma once

#include "engine/scene/Component.h"

namespace wildcat {

class InfinityHandMotion : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override {
    v("_width", _width);
    v("_height", _height);
    v("_period", _period);
  }
  void OnEnable() override { _time = 0; }
  void Update() override;

 private:
  float _width = 0;
  float _height = 0;
  float _period = 1;
  float _time = 0;
};

}  // namespace wildcat
