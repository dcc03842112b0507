// Animator: an animation controller as data. Parameters (triggers, booleans, floats) set by game
// code drive simple procedural clips on transforms in the animator's own hierarchy. It runs in
// Update on scaled game time, with or without a window; a disabled animator holds its pose.
//
// Data fields ("type": "Animator"):
//   parameters  optional [{ "name": "Speed", "type": "float", "value": 0 }]; type "trigger", "bool"
//               or "float"; value is the start value (booleans: 0 or 1). Parameters named by clips
//               exist without being listed (bool false, float 0).
//   clips       [ clip, ... ], each a record:
//     kind       what it does (below)
//     parameter  the parameter that drives it; for loops it may be empty: always at full weight
//     target     path of the animated object below the animator's ("Body/Arm"); empty: its own
//     duration   one-shots: seconds (0.35); move/rotate: seconds to travel from one end to the other
//   One-shots, restarted by a trigger:
//     squash   squash and stretch along local y; amount (0.2) of the size
//     pulse    grows and shrinks back uniformly; amount (0.2)
//     bounce   a hop: offset [0, 0.3, 0] at the top, in the parent's frame
//   Two-state, eased by a bool (true: towards `to`, false: back to `from`):
//     move     local position from [x, y, z] .. to [x, y, z]
//     rotate   local rotation from [x, y, z] .. to [x, y, z] (Euler degrees)
//   Loops, scaled by a float (0 still, 1 full); drive says what the float scales: "amplitude" (the
//   default of bob and swing), "speed" (the default of spin) or "both"; the float is followed with
//   `smoothing` seconds (0.15) so stopping and starting look soft:
//     bob      moves along axis [0, 1, 0] (parent's frame) by amplitude (0.05 m), frequency (2 Hz)
//     swing    rocks about axis (its own frame) by amplitude (15 degrees), frequency (2 Hz)
//     spin     turns about axis (its own frame) at speed (360 degrees per second)
// Each target's rest pose is taken when the animator wakes. Clips add to it: move and rotate replace
// the rest position or rotation, loops and one-shots add offsets, turns and scales on top. The
// animator writes only the channels (position, rotation, scale) that its clips touch.
//
// Game code: int id = Animator::StringToHash("Speed"); animator.SetFloat(id, 1); SetTrigger("Hit").
// Setting a parameter the animator does not have is reported once and ignored.
#pragma once

#include "engine/data/Enum.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace wc {

WC_ENUM(AnimatorClipKind, squash, pulse, bounce, move, rotate, bob, swing, spin)
WC_ENUM(AnimatorDrive, kindDefault, amplitude, speed, both)

struct AnimatorParameter {
  std::string name;
  std::string type = "float";
  float value = 0;
  void VisitFields(FieldVisitor& v) {
    v("name", name);
    v("type", type);
    v.Optional("value", value);
  }
};

struct AnimatorClip {
  AnimatorClipKind kind = AnimatorClipKind::squash;
  std::string parameter;
  std::string target;
  float duration = 0.35f;
  float amount = 0.2f;
  Vec3 offset{0, 0.3f, 0};
  Vec3 axis{0, 1, 0};
  float amplitude = -1;  // below 0: the kind's default
  float frequency = 2;
  float speed = 360;
  Vec3 from{0}, to{0};
  AnimatorDrive drive = AnimatorDrive::kindDefault;
  float smoothing = 0.15f;
  void VisitFields(FieldVisitor& v);
};

class Animator : public Component {
 public:
  Animator() = default;
  // A copy (a template's instance) takes the data and builds its own state when it wakes.
  Animator(const Animator&) = default;

  void VisitFields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  // A stable id for a parameter name (the same in every run).
  static int StringToHash(std::string_view name);

  void SetTrigger(int id);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void SetBool(int id, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(int id) const;
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  bool HasParameter(int id) const;
  bool HasParameter(std::string_view name) const { return HasParameter(StringToHash(name)); }

  // Replaces the parameters and clips (what data files set) and starts over from the targets'
  // current poses as their rest poses. For rigs built in code.
  void Configure(std::vector<AnimatorParameter> parameters, std::vector<AnimatorClip> clips);

  // Advances the clips by dt seconds and writes the pose (Update does this each frame).
  void Advance(float dt);

 private:
  enum class ParamType { Trigger, Bool, Float };
  struct Param {
    std::string name;
    ParamType type;
    float value = 0;  // bools and triggers: 0 or 1
  };
  struct Target {
    Ref<Transform> transform;
    Vec3 restPosition{0}, restScale{1};
    Quat restRotation{1, 0, 0, 0};
    bool position = false, rotation = false, scale = false;
  };
  struct ClipState {
    int target = -1;   // index into _targets; -1: the clip is off
    int param = 0;     // hash; 0 with `hasParam` false for unbound loops
    bool hasParam = false;
    float time = -1;   // one-shots: seconds since the trigger, < 0 when idle
    float progress = 0;  // move/rotate: 0 (from) .. 1 (to)
    float weight = 0;    // loops: the followed float
    float phase = 0;     // loops: radians (bob, swing) or degrees (spin)
  };

  void Build();
  Param* FindParam(int id, ParamType type, const char* what);
  const Param* FindParam(int id, ParamType type, const char* what) const;
  void Apply();

  std::vector<AnimatorParameter> _parameterFields;
  std::vector<AnimatorClip> _clips;

  struct Pose {
    Vec3 position, scale;
    Quat rotation;
  };
  // Built from the data for this instance (Build); never carried over by a copy.
  struct Run {
    bool built = false;
    std::unordered_map<int, Param> params;
    std::vector<Target> targets;
    std::vector<ClipState> states;
    std::vector<Pose> poses;  // scratch for Apply
  };
  PerInstance<Run> _run;
  mutable PerInstance<std::unordered_set<int>> _reported;  // parameter names already reported
};

}  // namespace wc
