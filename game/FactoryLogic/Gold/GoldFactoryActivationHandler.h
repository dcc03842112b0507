// The gold works' machines: while work is queued their animators run, their effects play (and the
// plant hums), and the belt's texture scrolls along the line.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace wildcat {

class GoldFactoryActivationHandler : public wc::Component {
 public:
  void Activate();
  void Deactivate();
  bool IsActivated() const { return _isActivated; }
  // The belt material's texture offset along the line.
  float BeltOffset() const;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_animators", _animators);
    v("_particles", _particles);
    v("_assemblyLineMeshRenderer", _assemblyLineMeshRenderer);
    v("_lineSpeed", _lineSpeed);
    v.Optional("_workSound", _workSound);
  }
  void Start() override { Deactivate(); }
  void Update() override;

 private:
  std::vector<wc::Ref<wc::Animator>> _animators;
  std::vector<wc::Ref<wc::ParticleSystem>> _particles;
  wc::Ref<wc::MeshRenderer> _assemblyLineMeshRenderer;
  float _lineSpeed = 0;
  // The plant's running hum; optional.
  wc::Ref<wc::AudioSource> _workSound;
  wc::PerInstance<bool> _isActivated;
};

}  // namespace wildcat
