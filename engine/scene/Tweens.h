// Tweens of transforms, built on the generic library in engine/tween/Tween.h (its rules apply);
// depends on the scene objects and wc::Random. Each one's target key is the transform (KeyOf), so
// Tweens::Kill(transform) and Tweens::IsTweening(transform) find it, and it ends silently when the
// transform's object is destroyed. Start values are taken when the tween starts, after its delay.
//
// Index: moves - scales - rotations - paths - punch and shake - kill / query by transform.
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

#include <optional>
#include <vector>

namespace wc::Tweens {

// Moves: world position, local position, and one axis of either.
TweenHandle Move(Transform& t, Vec3 to, float duration);
TweenHandle MoveX(Transform& t, float to, float duration);
TweenHandle MoveY(Transform& t, float to, float duration);
TweenHandle MoveZ(Transform& t, float to, float duration);
TweenHandle LocalMove(Transform& t, Vec3 to, float duration);
TweenHandle LocalMoveX(Transform& t, float to, float duration);
TweenHandle LocalMoveY(Transform& t, float to, float duration);
TweenHandle LocalMoveZ(Transform& t, float to, float duration);

// Scales (local scale).
TweenHandle Scale(Transform& t, Vec3 to, float duration);
inline TweenHandle Scale(Transform& t, float to, float duration) { return Scale(t, Vec3(to), duration); }
TweenHandle ScaleX(Transform& t, float to, float duration);
TweenHandle ScaleY(Transform& t, float to, float duration);
TweenHandle ScaleZ(Transform& t, float to, float duration);

// Rotations go the shortest way; the Vec3 forms take Euler angles in degrees.
TweenHandle Rotate(Transform& t, Quat to, float duration);
TweenHandle Rotate(Transform& t, Vec3 toEulerDegrees, float duration);
TweenHandle LocalRotate(Transform& t, Quat to, float duration);
TweenHandle LocalRotate(Transform& t, Vec3 toEulerDegrees, float duration);

// A path: from the position the object has when the tween starts through `points` (world space)
// in straight segments, at an even speed along its length; the tween's ease shapes the progress.
// An empty path moves nothing and completes on its first frame.
struct PathOptions {
  // When set, the object faces along the path, looking at the point this fraction of the whole
  // path ahead (0.01 hugs the path, 0.1 cuts into turns early). At the end it keeps the direction
  // of the last stretch. Unset: the rotation is left alone.
  std::optional<float> lookAhead;
  Vec3 up = kUp;
};
TweenHandle Path(Transform& t, std::vector<Vec3> points, float duration, PathOptions options = {});

// A punch of the local rotation: it swings towards `punch` (degrees about the object's own x, y,
// z) and back, `vibrato` times over the duration, with a swing past the start of `elasticity`
// (0..1) times the forward one; the swings fade out and it ends exactly at the start rotation.
// Linear ease unless set otherwise.
TweenHandle PunchRotation(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// Random shakes of the local rotation about its start: `vibrato` shakes over the duration, each
// at most `strength` degrees about each of the object's axes (an axis with 0 stays still), each
// turned away from the opposite of the one before by up to `randomness` degrees (0..180: 0 shakes
// back and forth along one direction). With `fadeOut` the shakes shrink to nothing. Ends exactly
// at the start rotation. The shakes are drawn from wc::Random when the tween is made, so a seeded
// run repeats them. Linear ease unless set otherwise.
TweenHandle ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90.0f,
                          bool fadeOut = true);

// Kill and query by transform.
inline const void* KeyOf(const Transform& t) { return &t; }
inline int Kill(const Transform& t, bool complete = false) { return Kill(KeyOf(t), complete); }
inline bool IsTweening(const Transform& t) { return IsTweening(KeyOf(t)); }

}  // namespace wc::Tweens
