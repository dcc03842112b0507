/*
 * Turns the drill's damage events into pooled floating numbers. Hits are ignored until Start has
 * fetched the pool, even if OnEnable has already subscribed.
 */
#include "game/ObjectsPool/DamageTextSpawner.h"

#include "engine/core/Time.h"
#include "engine/data/Enum.h"
#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/Ground/GroundBlockPart.h"
#include "game/MiningLogic/ManipulatorLogic/BlockPartsDestroyer.h"
#include "game/ObjectsPool/DamagingText.h"
#include "game/ObjectsPool/ObjectsPoolService.h"

#include <glm/geometric.hpp>

namespace wildcat {

WC_REGISTER_COMPONENT(DamageTextSpawner);

void DamageTextSpawner::Start() {
  _pool = AllServices::Container().Single<IObjectsPoolService>();
  if (_pool) _pool->Initialize();
}

void DamageTextSpawner::OnEnable() {
  if (_blockPartsDestroyer)
    _damaged = _blockPartsDestroyer->PartDamaged.Subscribe([this](GroundBlockPart& part, float damage) {
      OnPartDamaged(part, damage);
    });
}

void DamageTextSpawner::OnPartDamaged(GroundBlockPart& part, float damage) {
  // One number a tick: the drill touches several parts at once, and a cloud of numbers reads as
  // noise rather than as the drill biting.
  int64_t frame = wc::Time::FrameCount();
  if (!_pool || frame == _lastFrame) return;
  // Marked before the pool is asked, so if it has nothing to give, later hits in this frame do not
  // ask again.
  _lastFrame = frame;
  auto* text = dynamic_cast<DamagingText*>(_pool->GetFreeElement(wc::EnumName(PoolableObjectType::DamageText)));
  if (!text) return;
  wc::Vec3 at = part.transform().position();
  // Without a camera, the number faces a point one unit from the part along negative z.
  wc::Vec3 eye = _camera ? _camera->position() : at - wc::Vec3(0, 0, 1);
  wc::Vec3 toEye = eye - at;
  float length = glm::length(toEye);
  // Moves _towardCamera units along the line to the eye, whatever its length; a near-zero length
  // skips the division.
  wc::Vec3 spawn = length > 1e-4f ? at + toEye / length * _towardCamera : at;
  text->Initialize(damage, spawn, eye);
  text->Activate();
}

}  // namespace wildcat
