// The full-screen curtain that hides level loading. It survives scene changes. Show grows its
// image back to the start scale and calls back when done; Hide shrinks it to nothing.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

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
  }
  void Awake() override;

 private:
  wc::Ref<wc::Transform> _curtainImage;
  float _timeToToggle = 0;
  wc::Vec3 _startScale{1};
  bool _shown = true;
};

}  // namespace wildcat
