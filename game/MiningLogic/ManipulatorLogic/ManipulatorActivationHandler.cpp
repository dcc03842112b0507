#include "game/MiningLogic/ManipulatorLogic/ManipulatorActivationHandler.h"

#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"

#include <cmath>

namespace wildcat {

WC_REGISTER_COMPONENT(ManipulatorActivationHandler);

void ManipulatorActivationHandler::VisitFields(wc::FieldVisitor& v) {
  v("_pointToActivateManipulator", _pointToActivateManipulator);
  v("_timeToActivate", _timeToActivate);
}

void ManipulatorActivationHandler::RecordRestPose() {
  if (_hasRestPose) return;
  _hasRestPose = true;
  _startPosition = transform().position();
  _startRotation = transform().eulerAngles();
}

void ManipulatorActivationHandler::Activate(std::function<void()> callback) {
  // A switch asked before the first frame of the arm still starts from the rest pose.
  RecordRestPose();
  _move.Kill();
  _turn.Kill();
  _isActivationProcess = true;
  _motion = Motion::Lowering;
  wc::Vec3 to = _pointToActivateManipulator ? _pointToActivateManipulator->position() : transform().position();
  _move = wc::Tweens::Move(transform(), to, _timeToActivate).SetEase(wc::Ease::Linear);
  _move.OnComplete([this, callback = std::move(callback), serial = ++_serial] { Finish(callback, serial); });
}

void ManipulatorActivationHandler::Deactivate(std::function<void()> callback) {
  RecordRestPose();
  // A lowering still under way must not complete (and hand over control) after the raise began.
  _move.Kill();
  _turn.Kill();
  _isActivationProcess = true;
  _motion = Motion::Raising;
  // The arm may have been driven above its rest height; the way back is as long either way.
  float duration = std::abs(_startPosition.y - transform().position().y) / kReturnSpeed;
  _move = wc::Tweens::Move(transform(), _startPosition, duration).SetEase(wc::kDefaultEase);
  _turn = wc::Tweens::Rotate(transform(), _startRotation, duration).SetEase(wc::kDefaultEase);
  _turn.OnComplete([this, callback = std::move(callback), serial = ++_serial] { Finish(callback, serial); });
}

void ManipulatorActivationHandler::Finish(const std::function<void()>& callback, int serial) {
  if (callback) callback();
  if (serial != _serial) return;
  _isActivationProcess = false;
  _motion = Motion::None;
}

}  // namespace wildcat
