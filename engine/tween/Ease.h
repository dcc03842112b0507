// Easing curves: progress t in [0, 1] to eased progress. Every curve is exactly 0 at t <= 0 and
// exactly 1 at t >= 1; overshooting curves (back, elastic) leave [0, 1] on the way. Ease is a
// named enumeration, so data files may write a curve by name ("ease": "OutBack").
#pragma once

#include "engine/data/Enum.h"

namespace wc {

WC_ENUM(Ease,
        Linear,
        InSine, OutSine, InOutSine,
        InQuad, OutQuad, InOutQuad,
        InCubic, OutCubic, InOutCubic,
        InExpo, OutExpo, InOutExpo,
        InBack, OutBack, InOutBack,
        InBounce, OutBounce, InOutBounce,
        InElastic, OutElastic,
        // A blink into place: the value reaches the end a third of the way in, dims back to about
        // 0.61 just past half time and settles on the end. It never leaves [0, 1], so it suits
        // colours and fill amounts: 1 - (1 - t) * |cos(1.5 pi t)|.
        Flash)

// The easing a tween gets when nothing else is set: a gentle deceleration.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float EaseValue(Ease e, float t);

}  // namespace wc
