// The cash counter, always on screen.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"
#include "game/Infrastructure/Services/ProgressServices.h"

namespace wildcat {

// Start draws the first value, so LoadProgress has to run before it for the label to be filled
// ahead of the first cash event.
class CashPanel : public wc::Component, public ISavedProgressReader {
 public:
  void LoadProgress(PlayerProgress& progress) override;
  void VisitFields(wc::FieldVisitor& v) override {
    v("_panelHolder", _panelHolder);
    v("_cashText", _cashText);
  }
  void Start() override { Refresh(); }

 private:
  void Refresh();
  wc::Ref<wc::GameObject> _panelHolder;
  wc::Ref<wc::Text> _cashText;
  // Points into the progress given to LoadProgress; null until then.
  CashData* _cashData = nullptr;
  wc::Subscription _increased, _decreased;
};

}  // namespace wildcat
