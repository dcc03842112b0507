// The level camera rig: it follows its target once per frame after every other update, with a
// close framing while an upgrade page is open and a wide one otherwise, gives way to the mining
// camera in mining mode, and zooms with confetti when the player moves to the next location.
//
// While the target moves, the rig aims ahead of it: at the point the target reaches in
// _lookAheadTime seconds at its current ground speed (at most _maxLookAhead metres), eased in and
// out over _lookAheadSmoothing seconds. The smoothing's own lag (1 / _speed seconds) is smaller, so
// a car driving up the screen sits below the middle with the road ahead in view; standing still,
// the rig settles on target plus offset. A jump of the target (more than kTeleport in one frame)
// is not a speed: the look-ahead starts again from nothing.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wc {
class Camera;
class ParticleSystem;
}  // namespace wc

namespace wildcat {

class MiningSystem;
class ChangeLocationPanel;

class CameraZoomController : public wc::Component {
 public:
  void Initialize(ChangeLocationPanel* changeLocationPanel);
  void VisitFields(wc::FieldVisitor& v) override;

 private:
  wc::Ref<wc::Camera> _camera;
  float _zoomFieldValue = 0;
  float _timeToZoom = 0;
  wc::Ref<ChangeLocationPanel> _changeLocationPanel;
  wc::Subscription _subscription;
};

class ConfettiShower : public wc::Component {
 public:
  void Initialize(ChangeLocationPanel* changeLocationPanel);
  void VisitFields(wc::FieldVisitor& v) override;

 private:
  wc::Ref<wc::ParticleSystem> _confettiParticles;
  wc::Ref<ChangeLocationPanel> _changeLocationPanel;
  wc::Subscription _subscription;
};

// Names a transform as a camera target (authoring aid).
class CameraTargetHolder : public wc::Component {
 public:
  wc::Transform* CameraTargetTransform() const { return _cameraTargetTransform.get(); }
  void VisitFields(wc::FieldVisitor& v) override { v.Optional("_cameraTargetTransform", _cameraTargetTransform); }

 private:
  wc::Ref<wc::Transform> _cameraTargetTransform;
};

class RootCamera : public wc::Component {
 public:
  static constexpr float kCloseFieldOfView = 65;
  static constexpr float kWideFieldOfView = 46;
  static inline const wc::Vec3 kCloseOffset{0, 5, -6};
  static inline const wc::Vec3 kWideOffset{0, 25, -23};

  void Construct(MiningSystem* miningSystem, ChangeLocationPanel* changeLocationPanel);
  void ScaleInCamera();
  void ScaleOutCamera();
  void Follow(wc::Transform* target) { _target = target; }
  wc::Transform* Target() const { return _target.get(); }
  wc::Vec3 Offset() const { return _offset; }
  // How far ahead of the target the rig aims now (on the ground).
  wc::Vec3 LookAhead() const { return _follow.lookAhead; }
  // The share of the remaining way the rig covers per second.
  float Speed() const { return _speed; }
  static constexpr float kTeleport = 3.0f;
  wc::Camera* GetCamera() const;

  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override { _transform = &transform(); }
  void LateUpdate() override;

 private:
  wc::Ref<wc::Camera> _camera;
  wc::Vec3 _offset{0};
  wc::Ref<ConfettiShower> _confettiShower;
  wc::Ref<CameraZoomController> _cameraZoomController;
  float _speed = 1;
  float _lookAheadTime = 0;
  float _maxLookAhead = 0;
  float _lookAheadSmoothing = 0.3f;
  wc::Ref<MiningSystem> _miningSystem;
  wc::Ref<wc::Transform> _transform;
  wc::Ref<wc::Transform> _target;
  wc::Subscription _activatedSub, _deactivatedSub;
  void UpdateLookAhead(float dt);
  // Where the target was and how far ahead the rig aims: a copy starts from nothing.
  struct Tracking {
    bool tracking = false;
    wc::Vec3 lastTarget{0};
    wc::Vec3 lookAhead{0};
    Tracking() = default;
    Tracking(const Tracking&) {}
    Tracking& operator=(const Tracking&) = delete;
  };
  Tracking _follow;
};

}  // namespace wildcat
