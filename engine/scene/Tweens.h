// Tweens of transforms. Each one's target is the transform (for IsTweening and Kill) and it ends
// silently when the transform's object is destroyed.
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

namespace wc::Tweens {

TweenHandle Move(Transform& t, Vec3 to, float duration);
TweenHandle MoveX(Transform& t, float to, float duration);
TweenHandle LocalMove(Transform& t, Vec3 to, float duration);
TweenHandle Scale(Transform& t, Vec3 to, float duration);
inline TweenHandle Scale(Transform& t, float to, float duration) { return Scale(t, Vec3(to), duration); }
TweenHandle ScaleX(Transform& t, float to, float duration);
// Rotations go the shortest way.
TweenHandle Rotate(Transform& t, Quat to, float duration);
TweenHandle LocalRotate(Transform& t, Quat to, float duration);

inline const void* KeyOf(const Transform& t) { return &t; }
inline int Kill(const Transform& t, bool complete = false) { return Kill(KeyOf(t), complete); }
inline bool IsTweening(const Transform& t) { return IsTweening(KeyOf(t)); }

}  // namespace wc::Tweens
