// The world-space panel above a station that fills while the next barrel is being made.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"

namespace wildcat {

class GenerationPanelUI : public wc::Component {
 public:
  // Shows the panel with "/{seconds}sec." and fills it over that time; hides it when full.
  void Activate(float activationTime);
  void Deactivate();
  bool IsShown() const { return _panelHolder && _panelHolder->activeSelf(); }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_panelHolder", _panelHolder);
    v("_timerText", _timerText);
    v("_fillImage", _fillImage);
  }
  void Start() override { Deactivate(); }

 private:
  wc::Ref<wc::GameObject> _panelHolder;
  wc::Ref<wc::Text> _timerText;
  wc::Ref<wc::Image> _fillImage;
};

}  // namespace wildcat
