// Easing curves: t in [0, 1] to eased progress (overshooting curves leave [0, 1] on the way).
#pragma once

namespace wc {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic,
  // A flash: the value rushes to the end and back to the start within the duration, once. With
  // a ping of 0 it ends at the end value, as a blink into place.
  Flash,
};

// The easing a tween gets when nothing else is set: a gentle deceleration.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float EaseValue(Ease e, float t);

}  // namespace wc
