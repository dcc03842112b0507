// Caps the frame rate at 30 and shows the frames per second, refreshed once a second. Whether it
// shows in a build is the template's choice (its label may be switched off); the cap holds either way.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"

namespace wildcat {

class FPSPanel : public wc::Component {
 public:
  static constexpr int TargetFrameRate = 30;
  // The integer part of 1 / frameTime, as plain text ("0" for a frame that took no time).
  static std::string FpsText(float frameTime);

  void VisitFields(wc::FieldVisitor& v) override { v("_fpsText", _fpsText); }
  void Start() override;

 private:
  wc::Routine ShowLoop();
  wc::Ref<wc::Text> _fpsText;
};

}  // namespace wildcat
