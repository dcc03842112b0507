// Lowers the arm from its rest pose to the working point and raises it back. The rest pose is the
// arm's world position and rotation when the handler starts. Lowering is a linear move over
// _timeToActivate; raising goes back at 6 units a second measured on the vertical, turning back to
// the rest rotation on the way, and calls back when the turn is done.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

#include <functional>

namespace wildcat {

class ManipulatorActivationHandler : public wc::Component {
 public:
  static constexpr float kReturnSpeed = 6;

  // Which way the arm is moving (None when it stands still).
  enum class Motion { None, Lowering, Raising };

  void Activate(std::function<void()> callback);
  void Deactivate(std::function<void()> callback);
  bool IsActivationProcess() const { return _isActivationProcess; }
  Motion CurrentMotion() const { return _isActivationProcess ? _motion : Motion::None; }
  wc::Vec3 StartPosition() const { return _startPosition; }

  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override { RecordRestPose(); }

 private:
  void RecordRestPose();
  void Finish(const std::function<void()>& callback, int serial);

  wc::Ref<wc::Transform> _pointToActivateManipulator;
  float _timeToActivate = 0;
  wc::Vec3 _startPosition{0};
  wc::Vec3 _startRotation{0};
  bool _hasRestPose = false;
  bool _isActivationProcess = false;
  Motion _motion = Motion::None;
  int _serial = 0;  // counts the moves begun, so a callback that starts a new one is not undone
  wc::TweenHandle _move, _turn;
};

}  // namespace wildcat
