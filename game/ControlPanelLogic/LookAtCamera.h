// A billboard: every frame its object faces the main camera (forward against the camera's forward,
// up along the camera's up). The camera is the one that was main when it started; when that one is
// off (the level camera in mining mode), whichever camera is main now.
#pragma once

#include "engine/scene/Ref.h"

namespace wc {
class Camera;
}

namespace wildcat {

class LookAtCamera : public wc::Component {
 public:
  void Start() override;
  void LateUpdate() override;

 private:
  wc::Ref<wc::Camera> _mainCamera;
  wc::Ref<wc::Transform> _transform;
};

}  // namespace wildcat
