// Floating damage numbers over the ground the drill hits: one number a tick, from the pool, over
// the first part hit, just in front of it toward the camera. It readies the pool when the level
// starts (the pool's instances belong to the level's scene).
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class BlockPartsDestroyer;
class GroundBlockPart;
class IObjectsPoolService;

class DamageTextSpawner : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override {
    v("_blockPartsDestroyer", _blockPartsDestroyer);
    v("_camera", _camera);
    v("_towardCamera", _towardCamera);
  }
  void Start() override;
  void OnEnable() override;
  void OnDisable() override { _damaged.Reset(); }

 private:
  void OnPartDamaged(GroundBlockPart& part, float damage);
  wc::Ref<BlockPartsDestroyer> _blockPartsDestroyer;
  wc::Ref<wc::Transform> _camera;
  float _towardCamera = 0;
  IObjectsPoolService* _pool = nullptr;
  int64_t _lastFrame = -1;
  wc::Subscription _damaged;
};

}  // namespace wildcat
