/*
 * Builds tweens that move, scale and rotate a Transform, send it along a path, or punch and shake
 * its rotation. Each builder checks its input where needed, puts the working state in a shared_ptr
 * held by two callbacks, and registers them with the TweenManager: the first captures the starting
 * pose, the second writes the pose for a given progress. Apply therefore depends on start having
 * run. The resulting handle is tied to the scene object through Targeted, because the state holds
 * only a raw Transform pointer.
 */
#include "engine/scene/Tweens.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace wc::Tweens {

namespace {

// Transforms live inside their scene object: the tween's target token is the object's, and the
// library never calls start or apply once it reads null, which keeps the pointer safe.
TweenHandle Targeted(TweenHandle h, Transform& t) {
  h.SetTarget(KeyOf(t), t.gameObject().Token());
  return h;
}

// Common builder for tweens from a current value to a fixed one; get, set and lerp decide which
// property is driven and how it blends.
template <class T, class Get, class Set, class Lerp>
TweenHandle Property(Transform& t, float duration, T to, Get get, Set set, Lerp lerp) {
  struct State {
    Transform* t;
    T from;
    T to;
  };
  // Both callbacks share this state, so it lives as long as either does. The starting value stays
  // a placeholder until the start callback reads it, so changes made between creation and start
  // are respected.
  auto st = std::make_shared<State>(State{&t, T{}, to});
  return Targeted(TweenManager::Current().Create(
                      duration, [st, get] { st->from = get(*st->t); },
                      [st, set, lerp](float p) { set(*st->t, lerp(st->from, st->to, p)); }),
                  t);
}

float LerpF(float a, float b, float p) { return a + (b - a) * p; }
Vec3 LerpV(Vec3 a, Vec3 b, float p) { return a + (b - a) * p; }
Quat LerpQ(Quat a, Quat b, float p) {
  // Shortest way; eased progress beyond [0, 1] (back, elastic) carries on along the same arc.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(glm::slerp(a, b, p));
}

// Drives one coordinate (0 = x, 1 = y, 2 = z) in local or world space.
TweenHandle Axis(Transform& t, float to, float duration, int axis, bool local) {
  return Property(
      t, duration, to,
      [axis, local](Transform& x) { return (local ? x.localPosition() : x.position())[axis]; },
      [axis, local](Transform& x, float v) {
        // The whole position is read again on each step and one coordinate replaced, so tweens on
        // the other axes of the same space can run alongside without undoing each other.
        Vec3 p = local ? x.localPosition() : x.position();
        p[axis] = v;
        local ? x.SetLocalPosition(p) : x.SetPosition(p);
      },
      LerpF);
}

TweenHandle ScaleAxis(Transform& t, float to, float duration, int axis) {
  return Property(
      t, duration, to, [axis](Transform& x) { return x.localScale()[axis]; },
      [axis](Transform& x, float v) {
        // As in Axis, the other two components are taken fresh, so separate scale axes can be
        // tweened together.
        Vec3 s = x.localScale();
        s[axis] = v;
        x.SetLocalScale(s);
      },
      LerpF);
}

// Later code divides by the vibrato, so zero must not get through.
int CheckVibrato(int vibrato) {
  if (vibrato >= 1) return vibrato;
  ReportError("tween.bad_vibrato", "vibrato must be at least 1, got {}; using 1", vibrato);
  return 1;
}

// One bad component zeroes the whole vector, since a NaN or infinity would otherwise spread into
// the transform's rotation.
Vec3 CheckDegrees(Vec3 v, const char* what) {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return v;
  ReportError("tween.bad_strength", "the {} of a rotation tween must be finite degrees; the tween stays still", what);
  return Vec3{0};
}

}  // namespace

// --- moves and scales -------------------------------------------------------------------------

TweenHandle Move(Transform& t, Vec3 to, float d) {
  return Property(
      t, d, to, [](Transform& x) { return x.position(); }, [](Transform& x, Vec3 v) { x.SetPosition(v); }, LerpV);
}
TweenHandle MoveX(Transform& t, float to, float d) { return Axis(t, to, d, 0, false); }
TweenHandle MoveY(Transform& t, float to, float d) { return Axis(t, to, d, 1, false); }
TweenHandle MoveZ(Transform& t, float to, float d) { return Axis(t, to, d, 2, false); }
TweenHandle LocalMove(Transform& t, Vec3 to, float d) {
  return Property(
      t, d, to, [](Transform& x) { return x.localPosition(); }, [](Transform& x, Vec3 v) { x.SetLocalPosition(v); },
      LerpV);
}
TweenHandle LocalMoveX(Transform& t, float to, float d) { return Axis(t, to, d, 0, true); }
TweenHandle LocalMoveY(Transform& t, float to, float d) { return Axis(t, to, d, 1, true); }
TweenHandle LocalMoveZ(Transform& t, float to, float d) { return Axis(t, to, d, 2, true); }

TweenHandle Scale(Transform& t, Vec3 to, float d) {
  return Property(
      t, d, to, [](Transform& x) { return x.localScale(); }, [](Transform& x, Vec3 v) { x.SetLocalScale(v); }, LerpV);
}
TweenHandle ScaleX(Transform& t, float to, float d) { return ScaleAxis(t, to, d, 0); }
TweenHandle ScaleY(Transform& t, float to, float d) { return ScaleAxis(t, to, d, 1); }
TweenHandle ScaleZ(Transform& t, float to, float d) { return ScaleAxis(t, to, d, 2); }

// --- rotations --------------------------------------------------------------------------------

TweenHandle Rotate(Transform& t, Quat to, float d) {
  // The target is normalized up front because the dot test and slerp in LerpQ expect unit
  // quaternions.
  return Property(
      t, d, glm::normalize(to), [](Transform& x) { return x.rotation(); },
      [](Transform& x, Quat v) { x.SetRotation(v); }, LerpQ);
}
TweenHandle Rotate(Transform& t, Vec3 e, float d) { return Rotate(t, Euler(e), d); }
TweenHandle LocalRotate(Transform& t, Quat to, float d) {
  return Property(
      t, d, glm::normalize(to), [](Transform& x) { return x.localRotation(); },
      [](Transform& x, Quat v) { x.SetLocalRotation(v); }, LerpQ);
}
TweenHandle LocalRotate(Transform& t, Vec3 e, float d) { return LocalRotate(t, Euler(e), d); }

// --- paths ------------------------------------------------------------------------------------

namespace {
struct PathState {
  Transform* t;
  std::vector<Vec3> points;
  PathOptions options;
  std::vector<Vec3> pts;     // the start position, then the points
  std::vector<float> along;  // distance from the start to each of pts

  // Measures the path from wherever the object stands at start. From (0,0,0) through (3,0,0) and
  // (3,4,0), along becomes 0, 3, 7.
  void Begin() {
    pts.clear();
    pts.reserve(points.size() + 1);
    pts.push_back(t->position());
    pts.insert(pts.end(), points.begin(), points.end());
    along.assign(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Distance(pts[i - 1], pts[i]);
  }
  // The point `f` (0..1) of the way along the path.
  Vec3 At(float f) const {
    if (f <= 0) return pts.front();
    if (f >= 1) return pts.back();
    float d = f * along.back();
    // Finds the first point beyond d, the end of the current segment. With along 0, 3, 7 and f =
    // 0.5, d is 3.5, i is 2 and u is 0.5 / 4 = 0.125.
    size_t i = size_t(std::upper_bound(along.begin(), along.end(), d) - along.begin());
    // Rounding or a path of zero length can leave no point beyond d. The clamp needs at least two
    // entries in pts, which holds because Path never builds this state without points.
    i = std::clamp<size_t>(i, 1, pts.size() - 1);
    float len = along[i] - along[i - 1];
    // A segment of zero length has no fraction to compute; its end point is used instead of
    // dividing by zero.
    float u = len > 0 ? (d - along[i - 1]) / len : 1.0f;
    return pts[i - 1] + (pts[i] - pts[i - 1]) * u;
  }
  void Apply(float p) {
    // Unlike the plain moves, a path does not overshoot: progress outside 0..1 stays at an end.
    float f = Clamp01(p);
    Vec3 pos = At(f);
    if (!options.lookAhead) {
      t->SetPosition(pos);
      return;
    }
    // A look-ahead of 0 still needs two distinct points to give a direction, hence the small
    // minimum.
    float ahead = std::max(*options.lookAhead, 1e-4f);
    Vec3 dir = At(std::min(f + ahead, 1.0f)) - pos;
    if (glm::dot(dir, dir) < 1e-10f) dir = pos - At(std::max(f - ahead, 0.0f));  // at the end
    // Neither ahead nor behind gives a direction, as when all the points coincide, so only the
    // position is written and the facing is kept.
    if (glm::dot(dir, dir) < 1e-10f) {
      t->SetPosition(pos);
      return;
    }
    t->SetPositionAndRotation(pos, LookRotation(dir, options.up));
  }
};
}  // namespace

TweenHandle Path(Transform& t, std::vector<Vec3> points, float duration, PathOptions options) {
  size_t before = points.size();
  // A single non-finite point would spoil every distance summed after it in Begin, so such points
  // are removed before the path is built.
  std::erase_if(points, [](Vec3 p) { return !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z); });
  if (points.size() != before)
    ReportError("tween.bad_path_point", "{} path point(s) were not finite numbers; the path goes without them",
                before - points.size());
  if (options.lookAhead) {
    float& la = *options.lookAhead;
    if (!std::isfinite(la)) {
      ReportError("tween.bad_look_ahead", "a path look-ahead must be a fraction of the path (0..1); facing is off");
      options.lookAhead.reset();
    } else if (la < 0 || la > 1) {
      ReportError("tween.bad_look_ahead", "a path look-ahead must be a fraction of the path (0..1), got {}", la);
      la = Clamp01(la);
    }
  }
  // With nothing to follow, the caller still gets a handle bound to the object, with zero duration
  // and no callbacks.
  if (points.empty()) return Targeted(TweenManager::Current().Create(0, nullptr, nullptr), t);
  auto st = std::make_shared<PathState>(PathState{&t, std::move(points), options, {}, {}});
  return Targeted(
      TweenManager::Current().Create(duration, [st] { st->Begin(); }, [st](float p) { st->Apply(p); }), t);
}

// --- punch and shake --------------------------------------------------------------------------

namespace {
struct PunchState {
  Transform* t;
  Quat from;
  Vec3 punch;
  int vibrato;
  float elasticity;

  // The offset in degrees at progress p: a sine of `vibrato` cycles whose backward half-swings are
  // scaled by the elasticity, under an envelope that holds full strength until the first peak and
  // then falls to zero at the end.
  Vec3 Offset(float p) const {
    const float kTwoPi = 6.28318530718f;
    float w = std::sin(kTwoPi * float(vibrato) * p);
    // The sine first peaks a quarter of the way through its first cycle. As vibrato is at least 1,
    // this is at most 0.25, so the envelope's divisor stays at 0.75 or more.
    float firstPeak = 0.25f / float(vibrato);
    float envelope = p <= firstPeak ? 1.0f : (1 - p) / (1 - firstPeak);
    // With vibrato 10 and elasticity 0.5, p = 0.025 gives the full punch; p = 0.075 gives a sine
    // of -1 under an envelope of about 0.949, so about -0.474 of the punch.
    return punch * (envelope * (w >= 0 ? w : w * elasticity));
  }
};

struct ShakeState {
  Transform* t;
  Quat from;
  std::vector<Vec3> offsets;  // the shakes, degrees; the tween goes start, each, start

  Vec3 Offset(float p) const {
    const size_t n = offsets.size();
    // n shakes make n + 1 legs, counting the one back to rest. With three shakes, p = 0.125 is
    // halfway through the first leg and gives half of offsets[0].
    float seg = p * float(n + 1);
    // The cap keeps p = 1, or a product rounded up to n + 1, on the last leg, where u reaches 1
    // and the offset is zero.
    size_t i = std::min(size_t(seg), n);
    float u = seg - float(i);
    u = u * u * (3 - 2 * u);  // ease in and out of each shake
    Vec3 a = i == 0 ? Vec3{0} : offsets[i - 1];
    Vec3 b = i < n ? offsets[i] : Vec3{0};
    return a + (b - a) * u;
  }
};

// Each shake heads roughly against the one before: the opposite direction turned by a random
// angle within `randomness`, inside the space of the axes that shake at all.
std::vector<Vec3> DrawShakes(Vec3 strength, int count, float randomness, bool fadeOut) {
  std::vector<Vec3> out;
  Vec3 mask{std::abs(strength.x) > 1e-6f ? 1.0f : 0.0f, std::abs(strength.y) > 1e-6f ? 1.0f : 0.0f,
            std::abs(strength.z) > 1e-6f ? 1.0f : 0.0f};
  // With no axis to shake, the empty list tells ShakeRotation to hold the starting rotation.
  if (mask == Vec3{0}) return out;
  Rng& rng = Random::Global();
  // The mask flattens a random direction onto the shaking axes; if almost nothing is left to
  // normalize, the block below picks a shaking axis with a random sign.
  Vec3 heading = NormalizedOrZero(rng.OnUnitSphere() * mask, 1e-3f);
  if (heading == Vec3{0}) {
    heading = mask.x > 0 ? kRight : mask.y > 0 ? kUp : kForward;
    if (rng.Value() < 0.5f) heading = -heading;
  }
  out.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    float size = 1.0f;
    if (i > 0) {
      Vec3 back = -heading;
      float turn = rng.Range(-randomness, randomness) * kDeg2Rad;
      Vec3 u = rng.OnUnitSphere() * mask;
      // Removing the part of u along back leaves a unit vector at right angles to it, so the
      // cosine and sine mix below keeps the heading at unit length.
      Vec3 side = NormalizedOrZero(u - back * glm::dot(u, back), 1e-3f);
      if (side == Vec3{0}) {
        // Only one axis shakes: the turn shows as a shorter swing (or, past 90, a repeat).
        heading = std::cos(turn) < 0 ? -back : back;
        // A turn of 60 degrees gives a reversed swing at half size; 120 degrees gives half size in
        // the same direction as the last one.
        size = std::abs(std::cos(turn));
      } else {
        heading = back * std::cos(turn) + side * std::sin(turn);
      }
    }
    // Fading over four shakes scales them by 1, 0.75, 0.5 and 0.25; the first keeps full strength.
    float fade = fadeOut ? float(count - i) / float(count) : 1.0f;
    out.push_back(heading * strength * (size * fade));
  }
  return out;
}
}  // namespace

TweenHandle PunchRotation(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
  punch = CheckDegrees(punch, "punch");
  vibrato = CheckVibrato(vibrato);
  if (!std::isfinite(elasticity) || elasticity < 0 || elasticity > 1) {
    ReportError("tween.bad_elasticity", "elasticity must be between 0 and 1, got {}", elasticity);
    elasticity = std::isfinite(elasticity) ? Clamp01(elasticity) : 1.0f;
  }
  auto st = std::make_shared<PunchState>(PunchState{&t, kIdentity, punch, vibrato, elasticity});
  auto h = TweenManager::Current().Create(
      duration, [st] { st->from = st->t->localRotation(); },
      [st](float p) {
        bool still = p <= 0 || p >= 1;
        // Offsets are applied to the captured rotation, not the current one, so they do not
        // accumulate, and both ends restore that rotation exactly.
        st->t->SetLocalRotation(still ? st->from : st->from * Euler(st->Offset(p)));
      });
  // Offset already shapes the motion over time; another ease would shift its peaks and envelope.
  h.SetEase(Ease::Linear);
  return Targeted(h, t);
}

TweenHandle ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  // Signs are dropped because strength is a size per axis; DrawShakes picks the directions.
  strength = glm::abs(CheckDegrees(strength, "strength"));
  vibrato = CheckVibrato(vibrato);
  if (!std::isfinite(randomness) || randomness < 0 || randomness > 180) {
    ReportError("tween.bad_randomness", "shake randomness must be 0..180 degrees, got {}", randomness);
    randomness = std::isfinite(randomness) ? std::clamp(randomness, 0.0f, 180.0f) : 90.0f;
  }
  // The shakes are drawn here, when the tween is created, while the rotation they are added to is
  // read only at start.
  auto st = std::make_shared<ShakeState>(ShakeState{&t, kIdentity, DrawShakes(strength, vibrato, randomness, fadeOut)});
  auto h = TweenManager::Current().Create(
      duration, [st] { st->from = st->t->localRotation(); },
      [st](float p) {
        bool still = p <= 0 || p >= 1 || st->offsets.empty();
        st->t->SetLocalRotation(still ? st->from : st->from * Euler(st->Offset(p)));
      });
  h.SetEase(Ease::Linear);
  return Targeted(h, t);
}

}  // namespace wc::Tweens
