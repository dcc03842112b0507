#include "game/EnterLogic/EnterObserver.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Player/Hero.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(TriggerObserver);
WC_REGISTER_COMPONENT(EnterProcessUI);
WC_REGISTER_COMPONENT(EnterObserverUI);
WC_REGISTER_COMPONENT(EnterObserver);

// --- EnterProcessUI ---------------------------------------------------------------------------

void EnterProcessUI::Activate(std::function<void()> callback) {
  DeactivateView();
  if (!_panelHolder) return;
  _panelHolder->SetActive(true);
  wc::Transform& panel = _panelHolder->transform();
  panel.SetLocalScale(wc::Vec3(0));
  _panelTween = wc::Tweens::Scale(panel, wc::Vec3(1), _showTime).SetEase(wc::Ease::Linear);
  _panelTween.OnComplete([this, callback = std::move(callback)] {
    _fillTween = wc::Tweens::Float(0, 1, _enterTime, [this](float f) { SetFill(f); }).SetEase(wc::Ease::Linear);
    // The tween calls back into this component: it must end with it.
    _fillTween.SetTarget(this, Token());
    _fillTween.OnComplete([this, callback] {
      if (callback) callback();
      DeactivateView();
    });
  });
}

void EnterProcessUI::DeactivateView() {
  // Killed, not completed: an enter process that did not finish never calls back.
  _panelTween.Kill();
  _fillTween.Kill();
  if (_panelHolder) {
    _panelHolder->SetActive(false);
    _panelHolder->transform().SetLocalScale(wc::Vec3(0));
  }
  SetFill(0);
}

void EnterProcessUI::SetFill(float amount) {
  if (_fillImage) _fillImage->SetFillAmount(amount);
}

float EnterProcessUI::FillAmount() const { return _fillImage ? _fillImage->fillAmount() : 0.0f; }

// --- EnterObserverUI --------------------------------------------------------------------------

void EnterObserverUI::SetLockState() {
  if (_lockView) _lockView->SetActive(true);
  if (_unlockView) _unlockView->SetActive(false);
}

void EnterObserverUI::SetUnlockState() {
  if (_unlockView) _unlockView->SetActive(true);
  if (_lockView) _lockView->SetActive(false);
}

// --- EnterObserver ------------------------------------------------------------------------------

void EnterObserver::OnEnable() {
  if (!_triggerObserver) return;
  _enterSub = _triggerObserver->TriggerEnter.Subscribe([this](wc::Collider& c) { OnTriggerEntered(c); });
  _exitSub = _triggerObserver->TriggerExit.Subscribe([this](wc::Collider& c) { OnTriggerExited(c); });
}

void EnterObserver::OnDisable() {
  _enterSub.Reset();
  _exitSub.Reset();
  // A zone switched off with the car inside would otherwise stay entered for good: the car's exit
  // never reaches it. It forgets the visit (the car has to leave and come back), and a completed
  // entry ends as a departure would.
  bool wasEntered = _isEntered;
  _isEntered = false;
  _heroInside = 0;
  if (_enterProcessUI) _enterProcessUI->DeactivateView();
  if (_viewTransform) {
    wc::Tweens::Kill(*_viewTransform);
    _viewTransform->SetLocalScale(wc::Vec3(1));
  }
  if (wasEntered) Exited.Invoke();
}

void EnterObserver::OnTriggerEntered(wc::Collider& other) {
  if (!other.GetComponent<Hero>()) return;
  ++_heroInside;
  if (_viewTransform)
    wc::Tweens::Scale(*_viewTransform, wc::Vec3(1.1f), _timeToToggleScale).SetEase(wc::Ease::Linear);
  if (_isLocked) return;
  if (_enterProcessUI)
    _enterProcessUI->Activate([this] {
      // Entered before the event: a handler that hides the zone or takes the car away at once
      // then ends the visit properly instead of leaving it entered.
      _isEntered = true;
      Entered.Invoke();
    });
}

void EnterObserver::OnTriggerExited(wc::Collider& other) {
  if (!other.GetComponent<Hero>()) return;
  _heroInside = std::max(0, _heroInside - 1);
  if (_viewTransform)
    wc::Tweens::Scale(*_viewTransform, wc::Vec3(1.0f), _timeToToggleScale).SetEase(wc::Ease::Linear);
  if (_enterProcessUI) _enterProcessUI->DeactivateView();
  if (_isEntered) {
    _isEntered = false;
    Exited.Invoke();
  }
}

void EnterObserver::Lock() {
  _isLocked = true;
  if (_enterObserverUI) _enterObserverUI->SetLockState();
}

void EnterObserver::Unlock() {
  _isLocked = false;
  if (_enterObserverUI) _enterObserverUI->SetUnlockState();
}

EnterObserver::State EnterObserver::CurrentState() const {
  if (_isEntered) return State::Entered;
  if (_heroInside > 0 && _enterProcessUI && _enterProcessUI->IsRunning()) return State::Filling;
  if (_isLocked) return State::Locked;
  return _heroInside > 0 ? State::Inside : State::Outside;
}

const char* EnterObserver::StateName(State s) {
  switch (s) {
    case State::Outside: return "outside";
    case State::Filling: return "filling";
    case State::Entered: return "entered";
    case State::Locked: return "locked";
    case State::Inside: return "inside";
  }
  return "?";
}

}  // namespace wildcat
