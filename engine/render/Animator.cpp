/*
 * Works out each target's pose from its rest pose and the state of the clips on it. Build runs
 * once per instance: it checks the data, makes the parameters, then ties each clip to a parameter
 * and a target. The setters only store a value; Advance reads the values, moves each clip's time,
 * progress or phase on, uses up the triggers and calls Apply, which composes the poses and writes
 * them. _clips and the run's states are parallel by index, and a state with target -1 is a clip
 * that is off.
 */
#include "engine/render/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"

namespace wc {

WC_REGISTER_COMPONENT(Animator);

namespace {
constexpr float kTwoPi = 6.2831853f;

// A kind in neither this group nor IsTwoState is treated as a loop, so a new kind must be added
// here if it is not one.
bool IsOneShot(AnimatorClipKind k) {
  return k == AnimatorClipKind::squash || k == AnimatorClipKind::pulse || k == AnimatorClipKind::bounce;
}
bool IsTwoState(AnimatorClipKind k) { return k == AnimatorClipKind::move || k == AnimatorClipKind::rotate; }

// Flat at both ends, so travel starts and stops softly: 0.25 gives 0.156, 0.5 gives 0.5.
float SmoothStep(float p) { return p * p * (3 - 2 * p); }

// A null pointer leaves that channel alone; an equal value is not set again, so a still pose makes
// no setter calls.
void SetIfChanged(Transform& t, const Vec3* pos, const Quat* rot, const Vec3* scale) {
  if (pos && t.localPosition() != *pos) t.SetLocalPosition(*pos);
  if (rot && t.localRotation() != *rot) t.SetLocalRotation(*rot);
  if (scale && t.localScale() != *scale) t.SetLocalScale(*scale);
}
}  // namespace

void AnimatorClip::VisitFields(FieldVisitor& v) {
  v("kind", kind);
  v.Optional("parameter", parameter);
  v.Optional("target", target);
  v.Optional("duration", duration);
  v.Optional("amount", amount);
  v.Optional("offset", offset);
  v.Optional("axis", axis);
  v.Optional("amplitude", amplitude);
  v.Optional("frequency", frequency);
  v.Optional("speed", speed);
  v.Optional("from", from);
  v.Optional("to", to);
  v.Optional("drive", drive);
  v.Optional("smoothing", smoothing);
}

void Animator::VisitFields(FieldVisitor& v) {
  Component::VisitFields(v);
  v.Optional("parameters", _parameterFields);
  v.Optional("clips", _clips);
}

// 32-bit FNV-1a. The cast to uint8_t gives the same id whether char is signed or not.
int Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= uint8_t(c);
    h *= 16777619u;
  }
  return int32_t(h);
}

void Animator::Awake() { Build(); }

void Animator::Configure(std::vector<AnimatorParameter> parameters, std::vector<AnimatorClip> clips) {
  _parameterFields = std::move(parameters);
  _clips = std::move(clips);
  // The states must go too: Build only resizes them, and old entries would keep their target and
  // time.
  _run->built = false;
  _run->params.clear();
  _run->targets.clear();
  _run->states.clear();
  _reported->clear();
  Build();
}

// Also called from Advance and the parameter lookups, so an animator used before Awake works.
// Parameters come before clips, because a clip creates the ones it does not find.
void Animator::Build() {
  if (_run->built) return;
  _run->built = true;
  const std::string where = gameObject().Path();
  auto typeName = [](ParamType t) { return t == ParamType::Trigger ? "trigger" : t == ParamType::Bool ? "bool" : "float"; };

  for (auto& f : _parameterFields) {
    ParamType t;
    if (f.type == "trigger") t = ParamType::Trigger;
    else if (f.type == "bool") t = ParamType::Bool;
    else if (f.type == "float") t = ParamType::Float;
    else {
      ReportError("render.animator_bad_parameter", "{}: Animator parameter \"{}\" has type \"{}\"; use trigger, bool or float",
                  where, f.name, f.type);
      // The name stays free, so a clip that names it below still creates it with the type it
      // needs.
      continue;
    }
    int id = StringToHash(f.name);
    if (_run->params.count(id)) {
      ReportError("render.animator_bad_parameter", "{}: Animator parameter \"{}\" is listed twice; the first one counts", where, f.name);
      continue;
    }
    // Bools become exactly 0 or 1 (a listed 3 counts as 1), since the value is later used as
    // progress. Triggers start at 0, so nothing fires on waking.
    float v = t == ParamType::Float ? f.value : (f.value != 0 ? 1.0f : 0.0f);
    if (t == ParamType::Trigger) v = 0;
    _run->params[id] = Param{f.name, t, v};
  }

  // A clip dropped by a continue below keeps target -1, which Advance and Apply skip.
  _run->states.resize(_clips.size());
  for (size_t i = 0; i < _clips.size(); ++i) {
    AnimatorClip& c = _clips[i];
    ClipState& s = _run->states[i];
    if (!EnumIsValid(c.kind)) {
      ReportError("render.animator_bad_clip", "{}: Animator clip {} has an unknown kind; it is off", where, i);
      continue;
    }
    const std::string kindName = EnumName(c.kind);
    ParamType wanted = IsOneShot(c.kind) ? ParamType::Trigger : IsTwoState(c.kind) ? ParamType::Bool : ParamType::Float;
    if (c.parameter.empty() && wanted != ParamType::Float) {
      ReportError("render.animator_bad_clip", "{}: Animator clip {} ({}) needs a {} parameter; it is off", where, i, kindName,
                  typeName(wanted));
      continue;
    }
    if (!c.parameter.empty()) {
      int id = StringToHash(c.parameter);
      auto it = _run->params.find(id);
      // The first clip to name an unlisted parameter fixes its type: after a pulse on "Hit", a
      // move on "Hit" is off.
      if (it == _run->params.end()) {
        _run->params[id] = Param{c.parameter, wanted, 0};
      } else if (it->second.type != wanted) {
        ReportError("render.animator_bad_clip", "{}: Animator clip {} ({}) needs \"{}\" to be a {} parameter, but it is a {}; it is off",
                    where, i, kindName, c.parameter, typeName(wanted), typeName(it->second.type));
        continue;
      }
      s.param = id;
      s.hasParam = true;
    }
    // Written as a negation so NaN is caught too. Apply divides by this duration; move and rotate
    // may have 0, which Advance takes as an instant change.
    if (IsOneShot(c.kind) && !(c.duration > 0)) {
      ReportError("render.animator_bad_clip", "{}: Animator clip {} ({}) duration {} must be above 0; using 0.35", where, i, kindName,
                  c.duration);
      c.duration = 0.35f;
    }
    bool usesAxis = c.kind == AnimatorClipKind::bob || c.kind == AnimatorClipKind::swing || c.kind == AnimatorClipKind::spin;
    // Normalizing a zero axis would give NaN and spoil the whole pose.
    if (usesAxis && glm::length(c.axis) < 1e-6f) {
      ReportError("render.animator_bad_clip", "{}: Animator clip {} ({}) axis is zero; using [0, 1, 0]", where, i, kindName);
      c.axis = {0, 1, 0};
    }
    if (usesAxis) c.axis = glm::normalize(c.axis);
    if (c.amplitude < 0) c.amplitude = c.kind == AnimatorClipKind::swing ? 15.0f : 0.05f;

    Transform* t = c.target.empty() ? &transform() : transform().Find(c.target);
    if (!t) {
      ReportError("render.animator_missing_target", "{}: Animator clip {} ({}) targets \"{}\", which is not below this object; it is off",
                  where, i, kindName, c.target);
      continue;
    }
    int ti = -1;
    // Clips on the same transform share one Target, so they start from one rest pose and add up in
    // one pose instead of overwriting each other.
    for (size_t k = 0; k < _run->targets.size(); ++k)
      if (_run->targets[k].transform.get() == t) ti = int(k);
    if (ti < 0) {
      Target tg;
      tg.transform = Ref<Transform>(t);
      tg.restPosition = t->localPosition();
      tg.restRotation = t->localRotation();
      tg.restScale = t->localScale();
      _run->targets.push_back(tg);
      ti = int(_run->targets.size() - 1);
    }
    // Taken only after the push_back, which may move the elements.
    Target& tg = _run->targets[size_t(ti)];
    // Marks the channels Apply may write. A marked channel is set from the rest pose each time, so
    // changes made to it elsewhere do not last.
    switch (c.kind) {
      case AnimatorClipKind::squash:
      case AnimatorClipKind::pulse: tg.scale = true; break;
      case AnimatorClipKind::bounce:
      case AnimatorClipKind::move:
      case AnimatorClipKind::bob: tg.position = true; break;
      case AnimatorClipKind::rotate:
      case AnimatorClipKind::swing:
      case AnimatorClipKind::spin: tg.rotation = true; break;
    }
    // Set last: a target of 0 or more means the clip passed every check.
    s.target = ti;
  }
  // Two-state clips start where their bool is; loops at their float: no animation at wake-up.
  for (size_t i = 0; i < _clips.size(); ++i) {
    ClipState& s = _run->states[i];
    if (s.target < 0) continue;
    // A loop without a parameter runs at full weight, here and in Advance.
    float v = s.hasParam ? _run->params[s.param].value : 1.0f;
    if (IsTwoState(_clips[i].kind)) s.progress = v;
    else if (!IsOneShot(_clips[i].kind)) s.weight = v;
  }
}

Animator::Param* Animator::FindParam(int id, ParamType type, const char* what) {
  return const_cast<Param*>(static_cast<const Animator*>(this)->FindParam(id, type, what));
}

// A parameter of the wrong type counts as missing. Each id is reported once, whichever method
// asked, until Configure clears the record.
const Animator::Param* Animator::FindParam(int id, ParamType type, const char* what) const {
  const_cast<Animator*>(this)->Build();
  auto it = _run->params.find(id);
  if (it != _run->params.end() && it->second.type == type) return &it->second;
  if (_reported->insert(id).second) {
    if (it == _run->params.end())
      ReportWarning("render.animator_unknown_parameter", "{}: Animator has no parameter with id {} ({}); ignored",
                    gameObject().Path(), id, what);
    else
      ReportWarning("render.animator_unknown_parameter", "{}: Animator parameter \"{}\" is not the kind {} expects; ignored",
                    gameObject().Path(), it->second.name, what);
  }
  return nullptr;
}

// The clip starts at the next Advance; setting the trigger twice before that starts it once.
void Animator::SetTrigger(int id) {
  if (Param* p = FindParam(id, ParamType::Trigger, "SetTrigger")) p->value = 1;
}
// Only has an effect before the next Advance; a clip already started plays on.
void Animator::ResetTrigger(int id) {
  if (Param* p = FindParam(id, ParamType::Trigger, "ResetTrigger")) p->value = 0;
}
void Animator::SetBool(int id, bool v) {
  if (Param* p = FindParam(id, ParamType::Bool, "SetBool")) p->value = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(int id) const {
  const Param* p = FindParam(id, ParamType::Bool, "GetBool");
  return p && p->value != 0;
}
void Animator::SetFloat(int id, float v) {
  // A NaN would get into the loop's weight and never leave it, as each new weight is worked out
  // from the last.
  if (!std::isfinite(v)) v = 0;
  if (Param* p = FindParam(id, ParamType::Float, "SetFloat")) p->value = v;
}
float Animator::GetFloat(int id) const {
  const Param* p = FindParam(id, ParamType::Float, "GetFloat");
  return p ? p->value : 0.0f;
}
bool Animator::HasParameter(int id) const {
  // Build first, so parameters that exist only because a clip names them are found.
  const_cast<Animator*>(this)->Build();
  return _run->params.count(id) != 0;
}

void Animator::Update() { Advance(Time::DeltaTime()); }

void Animator::Advance(float dt) {
  Build();
  if (dt < 0) dt = 0;
  for (size_t i = 0; i < _clips.size(); ++i) {
    ClipState& s = _run->states[i];
    if (s.target < 0) continue;
    const AnimatorClip& c = _clips[i];
    const float value = s.hasParam ? _run->params[s.param].value : 1.0f;
    if (IsOneShot(c.kind)) {
      // A trigger during play starts the clip over. With duration 0.35 and steps of 0.1 the time
      // goes 0.1, 0.2, 0.3, then -1, and the target is back at its rest pose.
      if (value != 0) s.time = 0;
      if (s.time >= 0) {
        s.time += dt;
        if (s.time >= c.duration) s.time = -1;
      }
    } else if (IsTwoState(c.kind)) {
      float goal = value != 0 ? 1.0f : 0.0f;
      // Progress is linear and turns round from where it is when the bool flips. With duration 0.5
      // and dt 0.1 a step is 0.2, and 0.9 stops at 1.
      float step = c.duration > 0 ? dt / c.duration : 1.0f;
      s.progress = s.progress < goal ? std::min(goal, s.progress + step) : std::max(goal, s.progress - step);
    } else {
      // Exponential approach, independent of frame rate: after `smoothing` seconds about 63% of
      // the gap is closed. Without smoothing the weight jumps to the value.
      float k = c.smoothing > 0 ? 1 - std::exp(-dt / c.smoothing) : 1.0f;
      s.weight += (value - s.weight) * k;
      AnimatorDrive d = c.drive;
      // Apply resolves the default drive in the same way; change both together.
      if (d == AnimatorDrive::kindDefault) d = c.kind == AnimatorClipKind::spin ? AnimatorDrive::speed : AnimatorDrive::amplitude;
      // With "amplitude" the phase runs at full rate and the weight only scales the swing in
      // Apply.
      float rate = d == AnimatorDrive::amplitude ? 1.0f : s.weight;
      // Wrapping keeps the phase small, so it does not lose float precision over a long run. Spin
      // counts degrees, the others radians.
      if (c.kind == AnimatorClipKind::spin) s.phase = std::fmod(s.phase + c.speed * dt * rate, 360.0f);
      else s.phase = std::fmod(s.phase + kTwoPi * c.frequency * dt * rate, kTwoPi);
    }
  }
  // Triggers are used up by the update that saw them.
  for (auto& [id, p] : _run->params)
    if (p.type == ParamType::Trigger) p.value = 0;
  Apply();
}

// Starts from the rest poses every time, so offsets never pile up from frame to frame. Two passes
// let a move or rotate listed after a bob or swing still go underneath it.
void Animator::Apply() {
  std::vector<Pose>& poses = _run->poses;
  poses.resize(_run->targets.size());
  for (size_t k = 0; k < _run->targets.size(); ++k)
    poses[k] = {_run->targets[k].restPosition, _run->targets[k].restScale, _run->targets[k].restRotation};
  // Two-state clips replace the rest pose; everything else adds to it.
  for (size_t i = 0; i < _clips.size(); ++i) {
    const ClipState& s = _run->states[i];
    const AnimatorClip& c = _clips[i];
    if (s.target < 0 || !IsTwoState(c.kind)) continue;
    float e = SmoothStep(s.progress);
    Pose& p = poses[size_t(s.target)];
    // from and to are absolute local values, not offsets from rest. If two such clips share a
    // target and channel, the later one wins.
    if (c.kind == AnimatorClipKind::move) p.position = Lerp(c.from, c.to, e);
    else p.rotation = Slerp(Euler(c.from), Euler(c.to), e);
  }
  for (size_t i = 0; i < _clips.size(); ++i) {
    const ClipState& s = _run->states[i];
    const AnimatorClip& c = _clips[i];
    if (s.target < 0) continue;
    Pose& p = poses[size_t(s.target)];
    AnimatorDrive d = c.drive;
    if (d == AnimatorDrive::kindDefault) d = c.kind == AnimatorClipKind::spin ? AnimatorDrive::speed : AnimatorDrive::amplitude;
    float amp = d == AnimatorDrive::speed ? 1.0f : s.weight;
    // Time is only ever set for one-shots, so other kinds get -1 here and their duration is never
    // divided by.
    float t = s.time >= 0 ? s.time / c.duration : -1;
    switch (c.kind) {
      case AnimatorClipKind::squash:
        if (t >= 0) {
          // One fading sine wave. With amount 0.2, t 0.25 gives q 0.15: y 0.85, x and z 1.075. At
          // t 0.75 q is -0.05, a slight stretch.
          float q = c.amount * std::sin(kTwoPi * t) * (1 - t);
          p.scale *= Vec3{1 + 0.5f * q, 1 - q, 1 + 0.5f * q};
        }
        break;
      case AnimatorClipKind::pulse:
        // Half a sine wave: amount 0.2 peaks at 1.2 times the size at t 0.5.
        if (t >= 0) p.scale *= 1 + c.amount * std::sin(0.5f * kTwoPi * t);
        break;
      case AnimatorClipKind::bounce:
        // A parabola, 0 at both ends and 1 at t 0.5; at t 0.25 the hop is at 0.75 of the offset.
        if (t >= 0) p.position += c.offset * (4 * t * (1 - t));
        break;
      case AnimatorClipKind::bob: p.position += c.axis * (c.amplitude * amp * std::sin(s.phase)); break;
      // Multiplying on the right turns about the target's own axis, after any rotation already in
      // the pose.
      case AnimatorClipKind::swing: p.rotation = p.rotation * AngleAxis(c.amplitude * amp * std::sin(s.phase), c.axis); break;
      case AnimatorClipKind::spin: p.rotation = p.rotation * AngleAxis(s.phase, c.axis); break;
      case AnimatorClipKind::move:
      case AnimatorClipKind::rotate: break;
    }
  }
  for (size_t k = 0; k < _run->targets.size(); ++k) {
    Target& tg = _run->targets[k];
    Transform* t = tg.transform.get();
    // A target that is gone is skipped; the others are still written.
    if (!t) continue;
    SetIfChanged(*t, tg.position ? &poses[k].position : nullptr, tg.rotation ? &poses[k].rotation : nullptr,
                 tg.scale ? &poses[k].scale : nullptr);
  }
}

}  // namespace wc
