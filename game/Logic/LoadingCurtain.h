// The full-screen curtain that hides level loading. It survives scene changes. Show grows its
// image back to the start scale and calls back when done; Hide shrinks it to nothing while its
// canvas group fades out quickly, so the last of the card never lingers over the level, and
// switches the image off once it is gone.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"

#include <functional>

namespace wildcat {

class LoadingCurtain : public wc::Component {
 public:
  void Show(std::function<void()> actionAfterShow);
  void Hide();

  // Shown at its start scale (or on its way there).
  bool IsShown() const;
  float TimeToToggle() const { return _timeToToggle; }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_curtainImage", _curtainImage);
    v("_timeToToggle", _timeToToggle);
    v.Optional("_curtainGroup", _curtainGroup);
  }
  void Awake() override;

 private:
  wc::Ref<wc::Transform> _curtainImage;
  float _timeToToggle = 0;
  // Faded out while hiding (optional).
  wc::Ref<wc::CanvasGroup> _curtainGroup;
  struct Run {
    wc::Vec3 startScale{1};
    bool shown = true;
    wc::TweenHandle fade;
    Run() = default;
    Run(const Run&) {}
    Run& operator=(const Run&) = delete;
  };
  Run _run;
};

}  // namespace wildcat
