// The first drop visuals, kept for reference scenes: a screen-locked pattern offset on the drops'
// material, and drops that pull together when they touch. No level places them.
#pragma once

#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace wildcat {

// Keeps the drop material's "_Offset" in step with a top-down camera so the pattern stays put on
// screen. Our cameras are all perspective, so the view's half-height on the ground is a field here.
class DropsOffsetController : public wc::Component {
 public:
  void UpdateMaterialOffset();
  void Update() override { UpdateMaterialOffset(); }
  void VisitFields(wc::FieldVisitor& v) override {
    v("_camera", _camera);
    v("_orthographicSize", _orthographicSize);
    v("_dropMaterial", _dropMaterial);
  }

 private:
  wc::Ref<wc::Transform> _camera;
  float _orthographicSize = 1;
  wc::Ref<wc::MeshRenderer> _dropMaterial;
};

class DropWithShader : public wc::Component {
 public:
  void Start() override;
  void Update() override;
  void VisitFields(wc::FieldVisitor& v) override {
    v("_rigidbody", _rigidbody);
    v("_force", _force);
  }

 private:
  std::vector<wc::Ref<DropWithShader>> _allDrops;
  wc::Ref<wc::Rigidbody> _rigidbody;
  float _force = 0;
};

}  // namespace wildcat
