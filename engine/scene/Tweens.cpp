#include "engine/scene/Tweens.h"

namespace wc::Tweens {

namespace {
// Transforms live inside their scene object, so the object's liveness token guards the pointer.
template <class T>
TweenHandle TransformTween(Transform& t, float duration, T (*get)(Transform&), void (*set)(Transform&, const T&),
                           T to, T (*lerp)(const T&, const T&, float)) {
  auto start = std::make_shared<T>();
  Transform* tp = &t;
  auto h = TweenManager::Current().Create(
      duration, [start, tp, get] { *start = get(*tp); },
      [start, tp, set, to, lerp](float p) { set(*tp, lerp(*start, to, p)); });
  h.SetTarget(KeyOf(t), t.gameObject().Token());
  return h;
}
Vec3 LerpV(const Vec3& a, const Vec3& b, float p) { return a + (b - a) * p; }
float LerpF(const float& a, const float& b, float p) { return a + (b - a) * p; }
Quat LerpQ(const Quat& a, const Quat& b, float p) {
  // Shortest way; eased values beyond [0, 1] (back, elastic) extrapolate along the same arc.
  Quat bb = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(glm::slerp(a, bb, p));
}
}  // namespace

TweenHandle Move(Transform& t, Vec3 to, float d) {
  return TransformTween<Vec3>(
      t, d, [](Transform& x) { return x.position(); }, [](Transform& x, const Vec3& v) { x.SetPosition(v); }, to, LerpV);
}
TweenHandle MoveX(Transform& t, float to, float d) {
  return TransformTween<float>(
      t, d, [](Transform& x) { return x.position().x; },
      [](Transform& x, const float& v) {
        Vec3 p = x.position();
        p.x = v;
        x.SetPosition(p);
      },
      to, LerpF);
}
TweenHandle LocalMove(Transform& t, Vec3 to, float d) {
  return TransformTween<Vec3>(
      t, d, [](Transform& x) { return x.localPosition(); }, [](Transform& x, const Vec3& v) { x.SetLocalPosition(v); },
      to, LerpV);
}
TweenHandle Scale(Transform& t, Vec3 to, float d) {
  return TransformTween<Vec3>(
      t, d, [](Transform& x) { return x.localScale(); }, [](Transform& x, const Vec3& v) { x.SetLocalScale(v); }, to,
      LerpV);
}
TweenHandle ScaleX(Transform& t, float to, float d) {
  return TransformTween<float>(
      t, d, [](Transform& x) { return x.localScale().x; },
      [](Transform& x, const float& v) {
        Vec3 s = x.localScale();
        s.x = v;
        x.SetLocalScale(s);
      },
      to, LerpF);
}
TweenHandle Rotate(Transform& t, Quat to, float d) {
  return TransformTween<Quat>(
      t, d, [](Transform& x) { return x.rotation(); }, [](Transform& x, const Quat& v) { x.SetRotation(v); }, to, LerpQ);
}
TweenHandle LocalRotate(Transform& t, Quat to, float d) {
  return TransformTween<Quat>(
      t, d, [](Transform& x) { return x.localRotation(); }, [](Transform& x, const Quat& v) { x.SetLocalRotation(v); },
      to, LerpQ);
}

}  // namespace wc::Tweens
