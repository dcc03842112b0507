// The endless pulse the tutorial hands share: their own object's scale goes down to `scale` and
// back to one, each half over `halfTime` seconds with the tween library's default ease, from
// the moment the object first starts. Hiding the object hides the pulse with it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace wildcat {

class PulsingHand : public wc::Component {
 public:
  PulsingHand(float scale, float halfTime) : _scale(scale), _halfTime(halfTime) {}
  void Start() override;
  float PulseScale() const { return _scale; }
  float HalfTime() const { return _halfTime; }

 private:
  float _scale;
  float _halfTime;
  wc::SequenceHandle _pulse;
};

}  // namespace wildcat
