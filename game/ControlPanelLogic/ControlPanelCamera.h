// The desk's camera draws one frame and then rests for _perFrame frames, over and over (one frame
// in _perFrame + 1): the desk barely changes, and the phone's budget goes to the mine. The renderer
// keeps a camera's last image on screen only while the camera stays enabled, so the rest frames
// are the camera's renderPeriod (set to _perFrame + 1 when this wakes) rather than a camera switched
// off, which would leave its part of the screen empty; the rhythm below is the same one.
#pragma once

#include "engine/scene/Ref.h"

namespace wc {
class Camera;
}

namespace wildcat {

class ControlPanelCamera : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  // True in the frames the desk is drawn afresh.
  bool IsDrawingThisFrame() const { return !_isDisabled; }

 private:
  wc::Ref<wc::Camera> _camera;
  int32_t _perFrame = 0;
  bool _isDisabled = false;
  int32_t _leaveActiveFrames = 0;
};

}  // namespace wildcat
