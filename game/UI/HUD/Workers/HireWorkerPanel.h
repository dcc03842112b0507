// The offer of the level's worker, shown while the hero stands in the worker zone. Its buy button
// is set when the panel opens (cash earned while it is open does not change it); buying takes the
// price, records the worker in the progress (the workers system then starts it and takes its zone
// away) and saves.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"
#include "game/Infrastructure/Services/ProgressServices.h"

namespace wildcat {

class WorkersSystem;

class HireWorkerPanel : public wc::Component, public ISavedProgressReader {
 public:
  // Null in a level without a worker: the panel then never opens.
  void Construct(WorkersSystem* workersSystem);
  void LoadProgress(PlayerProgress& progress) override;
  void Activate();
  void Deactivate();
  void InitializeBuyButton();
  void OnClickBuyButton();
  void OnClickCloseButton() { Deactivate(); }

  bool IsShown() const { return _panelHolder && _panelHolder->activeInHierarchy(); }
  wc::Button* BuyButton() const { return _buyButton.get(); }
  int WorkerPrice() const { return _workerPrice; }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_panelHolder", _panelHolder);
    v("_closeButton", _closeButton);
    v("_buyButton", _buyButton);
    v("_priceText", _priceText);
    v("_workerPrice", _workerPrice);
    v.Optional("_showTime", _showTime);
  }
  void Start() override;
  void OnDestroy() override { _system.Clear(); }

 private:
  wc::Ref<wc::GameObject> _panelHolder;
  wc::Ref<wc::Button> _closeButton;
  wc::Ref<wc::Button> _buyButton;
  wc::Ref<wc::Text> _priceText;
  int32_t _workerPrice = 0;
  // The panel's pop when it opens (seconds; 0 shows it at once).
  float _showTime = 0;
  wc::PerInstance<wc::Ref<WorkersSystem>> _workersSystem;
  wc::PerInstance<CashData*> _cashData;
  wc::PerInstance<WorkersData*> _workersData;
  wc::SubscriptionSet _system;
  wc::Subscription _close, _buy;
};

}  // namespace wildcat
