// A stretched arrow drawn on the ground between two points, its texture scrolling toward the
// target. Hidden until both ends are set; the renderer's own material carries the scroll.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class PathArrow : public wc::Component {
 public:
  void SetTarget(wc::Transform* startPoint, wc::Transform* target);
  void UnsetTarget();

  void VisitFields(wc::FieldVisitor& v) override {
    v("_meshRenderer", _meshRenderer);
    v("_sizeOffset", _sizeOffset);
    v("_tilingChangeSpeed", _tilingChangeSpeed);
  }
  void Awake() override;
  void Update() override;

 private:
  wc::Ref<wc::MeshRenderer> _meshRenderer;
  float _sizeOffset = 0;
  float _tilingChangeSpeed = 0;
  wc::Ref<wc::Transform> _transform;
  wc::Ref<wc::Transform> _startPoint;
  wc::Ref<wc::Transform> _target;
  wc::PerInstance<wc::Material*> _arrowMaterial;  // the renderer's own instance; lives as long as it
};

}  // namespace wildcat
