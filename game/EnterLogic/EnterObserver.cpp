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
  _run.panelTween = wc::Tweens::Scale(panel, wc::Vec3(1), _showTime).SetEase(wc::Ease::Linear);
  _run.panelTween.OnComplete([this, callback = std::move(callback)] {
    _run.fillTween = wc::Tweens::Float(0, 1, _enterTime, [this](float f) { SetFill(f); }).SetEase(wc::Ease::Linear);
    // The tween calls back into this component: it must end with it.
    _run.fillTween.SetTarget(this, Token());
    _run.fillTween.OnComplete([this, callback] {
      _run.filling = false;
      if (callback) callback();
      DeactivateView();
      ShowDone();
    });
    _run.filling = true;
    FillStarted.Invoke();
  });
}

void EnterProcessUI::DeactivateView() {
  // Killed, not completed: an enter process that did not finish never calls back.
  _run.panelTween.Kill();
  _run.fillTween.Kill();
  if (_panelHolder) {
    _panelHolder->SetActive(false);
    _panelHolder->transform().SetLocalScale(wc::Vec3(0));
  }
  SetFill(0);
  HideDone();
  if (_run.filling) {
    _run.filling = false;
    FillStopped.Invoke();
  }
}

void EnterProcessUI::ShowDone() {
  if (!_doneView || !(_doneTime > 0)) return;
  _doneView->SetActive(true);
  wc::Transform& t = _doneView->transform();
  t.SetLocalScale(wc::Vec3(0));
  // In with an overshoot, a moment's stay, then gone.
  auto s = wc::Tweens::Sequence();
  s.Append(wc::Tweens::Scale(t, wc::Vec3(1), std::min(0.2f, _doneTime * 0.5f)).SetEase(wc::Ease::OutBack));
  s.AppendInterval(std::max(0.0f, _doneTime - 0.2f));
  s.AppendCallback([this] {
    if (_doneView) _doneView->SetActive(false);
  });
  s.SetTarget(this, Token());
  _run.doneTween = s;
}

void EnterProcessUI::HideDone() {
  _run.doneTween.Kill();
  if (_doneView) {
    _doneView->SetActive(false);
    _doneView->transform().SetLocalScale(wc::Vec3(0));
  }
}

bool EnterProcessUI::IsShowingDone() const { return _doneView && _doneView->activeSelf(); }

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
  bool wasEntered = _visit.isEntered;
  _visit.isEntered = false;
  _visit.heroInside = 0;
  if (_enterProcessUI) _enterProcessUI->DeactivateView();
  if (_viewTransform) {
    wc::Tweens::Kill(*_viewTransform);
    _viewTransform->SetLocalScale(wc::Vec3(1));
  }
  if (wasEntered) Exited.Invoke();
}

void EnterObserver::OnTriggerEntered(wc::Collider& other) {
  if (!other.GetComponent<Hero>()) return;
  ++_visit.heroInside;
  if (_viewTransform)
    wc::Tweens::Scale(*_viewTransform, wc::Vec3(kInsideScale), _timeToToggleScale).SetEase(wc::Ease::Linear);
  if (_isLocked) return;
  if (_enterProcessUI)
    _enterProcessUI->Activate([this] {
      // Entered before the event: a handler that hides the zone or takes the car away at once
      // then ends the visit properly instead of leaving it entered.
      _visit.isEntered = true;
      Pop();
      Entered.Invoke();
    });
}

void EnterObserver::Pop() {
  if (!_viewTransform || !(_popTime > 0) || _popScale == 1) return;
  wc::Transform& t = *_viewTransform;
  wc::Tweens::Kill(t);
  auto s = wc::Tweens::Sequence();
  s.Append(wc::Tweens::Scale(t, wc::Vec3(_popScale), _popTime / 3).SetEase(wc::Ease::OutQuad));
  s.Append(wc::Tweens::Scale(t, wc::Vec3(kInsideScale), _popTime * 2 / 3).SetEase(wc::Ease::OutBack));
  s.SetTarget(wc::Tweens::KeyOf(t), t.gameObject().Token());  // killed whole with the marker's tweens
}

void EnterObserver::OnTriggerExited(wc::Collider& other) {
  if (!other.GetComponent<Hero>()) return;
  _visit.heroInside = std::max(0, _visit.heroInside - 1);
  if (_viewTransform) {
    wc::Tweens::Kill(*_viewTransform);  // a pop still running would fight the shrink
    wc::Tweens::Scale(*_viewTransform, wc::Vec3(1.0f), _timeToToggleScale).SetEase(wc::Ease::Linear);
  }
  if (_enterProcessUI) _enterProcessUI->DeactivateView();
  if (_visit.isEntered) {
    _visit.isEntered = false;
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
  if (_visit.isEntered) return State::Entered;
  if (_visit.heroInside > 0 && _enterProcessUI && _enterProcessUI->IsRunning()) return State::Filling;
  if (_isLocked) return State::Locked;
  return _visit.heroInside > 0 ? State::Inside : State::Outside;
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
