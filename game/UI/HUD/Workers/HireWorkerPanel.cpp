/*
 * Opens and closes the offer through Activate and Deactivate, driven by the workers system's
 * events, the close button and a purchase. LoadProgress must come before the first opening:
 * without the cash record the buy button stays greyed out and a click on it does nothing.
 */
#include "game/UI/HUD/Workers/HireWorkerPanel.h"

#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "game/WorkersLogic/WorkersSystem.h"

#include <fmt/format.h>

namespace wildcat {

WC_REGISTER_COMPONENT(HireWorkerPanel);

void HireWorkerPanel::Construct(WorkersSystem* workersSystem) {
  _workersSystem = workersSystem;
  // Dropping the old subscriptions first keeps a repeated Construct from opening the panel twice
  // for one entry.
  _system.Clear();
  if (!workersSystem) return;
  _system += workersSystem->Entered.Subscribe([this] { Activate(); });
  _system += workersSystem->Exited.Subscribe([this] { Deactivate(); });
}

void HireWorkerPanel::LoadProgress(PlayerProgress& progress) {
  _cashData = &progress.CashData;
  _workersData = &progress.WorkersData;
}

void HireWorkerPanel::Start() {
  if (_closeButton) _close = _closeButton->onClick.Subscribe([this] { OnClickCloseButton(); });
  if (_buyButton) _buy = _buyButton->onClick.Subscribe([this] { OnClickBuyButton(); });
  Deactivate();
}

void HireWorkerPanel::Activate() {
  if (_panelHolder) {
    _panelHolder->SetActive(true);
    if (_showTime > 0) {
      wc::Transform& t = _panelHolder->transform();
      wc::Tweens::Kill(t);
      t.SetLocalScale(wc::Vec3(0.9f));
      wc::Tweens::Scale(t, 1.0f, _showTime).SetEase(wc::Ease::OutBack);
    }
  }
  InitializeBuyButton();
}

void HireWorkerPanel::Deactivate() {
  if (!_panelHolder) return;
  // A pop stopped halfway leaves the scale between sizes, so it is put back to 1 for the next
  // opening.
  wc::Tweens::Kill(_panelHolder->transform());
  _panelHolder->transform().SetLocalScale(wc::Vec3(1));
  _panelHolder->SetActive(false);
}

void HireWorkerPanel::InitializeBuyButton() {
  if (_priceText) _priceText->SetText(fmt::format("{}", _workerPrice));
  if (_buyButton) _buyButton->SetInteractable(_cashData && _cashData->CashCount >= _workerPrice);
}

void HireWorkerPanel::OnClickBuyButton() {
  if (!_cashData || !_workersData) return;
  // Greyed out before the cash is taken, so one opening sells one worker; the next Activate sets
  // it anew.
  if (_buyButton) _buyButton->SetInteractable(false);
  _cashData->TakeCash(_workerPrice);
  _workersData->Buy();
  Deactivate();
  // Saved last, so that the payment and the worker go into the same save.
  if (auto* save = AllServices::Container().Single<ISaveLoadService>()) save->SaveProgress();
}

}  // namespace wildcat
