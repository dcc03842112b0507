/*
 * Builds each tween from a getter and a setter that Make wraps into two callbacks for the current
 * TweenManager. The public functions differ only in value type, key and accessors. The key is
 * fixed at creation, whereas the material is looked up through the renderer on every call.
 */
#include "engine/render/RenderTweens.h"

#include <memory>

namespace wc::Tweens {

namespace {
// The component's liveness token guards the captured pointer, as transform tweens do.
template <class T, class C, class Get, class Set>
TweenHandle Make(C& component, const void* key, float duration, T to, Get get, Set set) {
  // Both callbacks outlive this call and share the start value through this pointer. The first
  // fills it in, so it must run before the second; from 60 to 40, p = 0.25 then sets 55.
  auto start = std::make_shared<T>();
  C* cp = &component;
  auto h = TweenManager::Current().Create(
      duration, [start, cp, get] { *start = get(*cp); },
      [start, cp, set, to](float p) {
        if constexpr (std::is_same_v<T, Color>) set(*cp, Color::Lerp(*start, to, p));
        else set(*cp, *start + (to - *start) * p);
      });
  h.SetTarget(key, component.Token());
  return h;
}
}  // namespace

TweenHandle FieldOfView(Camera& camera, float to, float duration) {
  return Make<float>(
      camera, KeyOf(camera), duration, to, [](Camera& c) { return c.fieldOfView(); },
      [](Camera& c, float v) { c.SetFieldOfView(v); });
}

// The name is captured by value because the callbacks run after the parameter is gone.
TweenHandle MaterialFloat(MeshRenderer& renderer, std::string property, float to, float duration) {
  return Make<float>(
      renderer, KeyOf(renderer), duration, to, [property](MeshRenderer& r) { return r.material().GetFloat(property); },
      [property](MeshRenderer& r, float v) { r.material().SetFloat(property, v); });
}

TweenHandle MaterialColor(MeshRenderer& renderer, Color to, float duration) {
  return Make<Color>(
      renderer, KeyOf(renderer), duration, to, [](MeshRenderer& r) { return r.material().color(); },
      [](MeshRenderer& r, Color v) { r.material().SetColor(v); });
}

TweenHandle MaterialColor(MeshRenderer& renderer, std::string property, Color to, float duration) {
  return Make<Color>(
      renderer, KeyOf(renderer), duration, to, [property](MeshRenderer& r) { return r.material().GetColor(property); },
      [property](MeshRenderer& r, Color v) { r.material().SetColor(property, v); });
}

}  // namespace wc::Tweens
