// Tweens of UI graphics, on the tween library's generic API: an Image's or Text's colour and
// alpha, an Image's fill amount. Each tween's target is the graphic (Tweens::Kill(graphic) and
// Tweens::IsTweening(graphic) find it) and it ends silently when the graphic is destroyed.
// Scale, move and turn UI through its Transform with engine/scene/Tweens.h.
#pragma once

#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"

namespace wc::Tweens {

TweenHandle Color(Graphic& g, wc::Color to, float duration);
TweenHandle Fade(Graphic& g, float alpha, float duration);
TweenHandle FillAmount(Image& image, float to, float duration);

inline const void* KeyOf(const Graphic& g) { return &g; }
inline int Kill(const Graphic& g, bool complete = false) { return Kill(KeyOf(g), complete); }
inline bool IsTweening(const Graphic& g) { return IsTweening(KeyOf(g)); }

}  // namespace wc::Tweens
