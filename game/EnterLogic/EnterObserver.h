// Hold-to-enter zones. TriggerObserver relays what enters and leaves a trigger volume; EnterObserver
// counts the hero as entered only after it stayed until the zone's progress filled, and can be
// locked; EnterProcessUI and EnterObserverUI are the zone's indicators. Switching a zone off
// forgets the visit (raising Exited if the entry had completed): the car has to come back.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"

#include <functional>

namespace wildcat {

// Relays its object's trigger volume: nothing is filtered here.
class TriggerObserver : public wc::Component {
 public:
  wc::Event<wc::Collider&> TriggerEnter;
  wc::Event<wc::Collider&> TriggerExit;
  void OnTriggerEnter(wc::Collider& other) override { TriggerEnter.Invoke(other); }
  void OnTriggerExit(wc::Collider& other) override { TriggerExit.Invoke(other); }
};

// The pop-up panel with its fill: the timing of the enter process.
class EnterProcessUI : public wc::Component {
 public:
  // Runs the process and calls back when the fill is full (never when it is reset first).
  void Activate(std::function<void()> callback);
  // Stops and hides everything at once.
  void DeactivateView();
  void Reset() { DeactivateView(); }
  bool IsRunning() const { return _panelTween.IsActive() || _fillTween.IsActive(); }
  float FillAmount() const;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_panelHolder", _panelHolder);
    v("_fillImage", _fillImage);
    v("_showTime", _showTime);
    v("_enterTime", _enterTime);
  }
  void Start() override { DeactivateView(); }

 private:
  void SetFill(float amount);
  wc::Ref<wc::GameObject> _panelHolder;
  wc::Ref<wc::Image> _fillImage;  // its fill amount runs from 0 to 1
  float _showTime = 0;
  float _enterTime = 0;
  wc::TweenHandle _panelTween;
  wc::TweenHandle _fillTween;
};

// The lock and unlock signs.
class EnterObserverUI : public wc::Component {
 public:
  void SetLockState();
  void SetUnlockState();
  void VisitFields(wc::FieldVisitor& v) override {
    v("_lockView", _lockView);
    v("_unlockView", _unlockView);
  }

 private:
  wc::Ref<wc::GameObject> _lockView;
  wc::Ref<wc::GameObject> _unlockView;
};

class EnterObserver : public wc::Component {
 public:
  // Entered (the hero completed the entry and is still in); Filling (the hero waits for the
  // progress); Locked (whether or not the hero is in); Inside (the hero is in an unlocked zone but no
  // progress runs: it was unlocked meanwhile, and only leaving and coming back starts one); Outside.
  enum class State { Outside, Filling, Entered, Locked, Inside };

  void Lock();
  void Unlock();
  bool IsLocked() const { return _isLocked; }
  wc::Transform* EnterPointTransform() const { return _triggerObserver ? &_triggerObserver->transform() : nullptr; }
  wc::Event<> Entered;
  wc::Event<> Exited;
  State CurrentState() const;
  static const char* StateName(State s);

  void VisitFields(wc::FieldVisitor& v) override {
    v("_enterObserverUI", _enterObserverUI);
    v("_enterProcessUI", _enterProcessUI);
    v("_triggerObserver", _triggerObserver);
    v("_viewTransform", _viewTransform);
    v("_timeToToggleScale", _timeToToggleScale);
    v.Optional("_isLocked", _isLocked);
  }
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTriggerEntered(wc::Collider& other);
  void OnTriggerExited(wc::Collider& other);

  wc::Ref<EnterObserverUI> _enterObserverUI;
  wc::Ref<EnterProcessUI> _enterProcessUI;
  wc::Ref<TriggerObserver> _triggerObserver;
  wc::Ref<wc::Transform> _viewTransform;
  float _timeToToggleScale = 0;
  bool _isLocked = false;
  bool _isEntered = false;
  int _heroInside = 0;
  wc::Subscription _enterSub, _exitSub;
};

}  // namespace wildcat
