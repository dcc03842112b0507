// Hold-to-enter zones. TriggerObserver relays what enters and leaves a trigger volume; EnterObserver
// counts the hero as entered only after it stayed until the zone's progress filled, and can be
// locked; EnterProcessUI and EnterObserverUI are the zone's indicators. Switching a zone off
// forgets the visit (raising Exited if the entry had completed): the car has to come back.
//
// A completed entry is confirmed at once, before anything it leads to exists: the marker pops
// (grows past its "inside" size and settles back) and the indicator shows its done sign for a
// moment; sound players bound in the template (game/Sounds/SoundPlayer.h) hear the fill start and
// stop and the entry.
//
// Copies (template instances) take the settings only: what a zone is doing now sits in members
// whose copy is empty.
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
  bool IsRunning() const { return _run.panelTween.IsActive() || _run.fillTween.IsActive(); }
  bool IsShowingDone() const;
  float FillAmount() const;

  // The fill began running; a fill that began was cut short before it was full.
  wc::Event<> FillStarted;
  wc::Event<> FillStopped;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_panelHolder", _panelHolder);
    v("_fillImage", _fillImage);
    v("_showTime", _showTime);
    v("_enterTime", _enterTime);
    v.Optional("_doneView", _doneView);
    v.Optional("_doneTime", _doneTime);
  }
  void Start() override { DeactivateView(); }

 private:
  void SetFill(float amount);
  void ShowDone();
  void HideDone();
  wc::Ref<wc::GameObject> _panelHolder;
  wc::Ref<wc::Image> _fillImage;  // its fill amount runs from 0 to 1
  float _showTime = 0;
  float _enterTime = 0;
  // Shown popping in for _doneTime seconds once an entry completed (optional).
  wc::Ref<wc::GameObject> _doneView;
  float _doneTime = 0.6f;
  struct Run {
    wc::TweenHandle panelTween, fillTween, doneTween;
    bool filling = false;
    Run() = default;
    Run(const Run&) {}
    Run& operator=(const Run&) = delete;
  };
  Run _run;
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

  // The marker's size while the hero is inside.
  static constexpr float kInsideScale = 1.1f;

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
    v.Optional("_popScale", _popScale);
    v.Optional("_popTime", _popTime);
  }
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTriggerEntered(wc::Collider& other);
  void OnTriggerExited(wc::Collider& other);
  void Pop();

  wc::Ref<EnterObserverUI> _enterObserverUI;
  wc::Ref<EnterProcessUI> _enterProcessUI;
  wc::Ref<TriggerObserver> _triggerObserver;
  wc::Ref<wc::Transform> _viewTransform;
  float _timeToToggleScale = 0;
  bool _isLocked = false;
  // The entry's pop: the marker grows to _popScale and settles back to its inside size, in
  // _popTime seconds (a third out, the rest back). 1 or 0 s: no pop.
  float _popScale = 1;
  float _popTime = 0;
  struct Visit {
    bool isEntered = false;
    int heroInside = 0;
    Visit() = default;
    Visit(const Visit&) {}
    Visit& operator=(const Visit&) = delete;
  };
  Visit _visit;
  wc::Subscription _enterSub, _exitSub;
};

}  // namespace wildcat
