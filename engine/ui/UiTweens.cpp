#include "engine/ui/UiTweens.h"

namespace wc::Tweens {

namespace {
// The graphic's liveness token guards the raw pointer the getter and setter use: the tween ends
// before either could run on a destroyed graphic.
template <class T>
TweenHandle Bind(TweenHandle h, T& target) {
  h.SetTarget(KeyOf(target), target.Token());
  return h;
}
}  // namespace

TweenHandle Color(Graphic& g, wc::Color to, float duration) {
  Graphic* p = &g;
  return Bind(Value(std::function<wc::Color()>([p] { return p->color(); }),
                    std::function<void(wc::Color)>([p](wc::Color c) { p->SetColor(c); }), to, duration),
              g);
}

TweenHandle Fade(Graphic& g, float alpha, float duration) {
  Graphic* p = &g;
  return Bind(Value(std::function<float()>([p] { return p->color().a; }),
                    std::function<void(float)>([p](float a) { p->SetAlpha(a); }), alpha, duration),
              g);
}

TweenHandle FillAmount(Image& image, float to, float duration) {
  Image* p = &image;
  return Bind(Value(std::function<float()>([p] { return p->fillAmount(); }),
                    std::function<void(float)>([p](float f) { p->SetFillAmount(f); }), to, duration),
              image);
}

}  // namespace wc::Tweens
