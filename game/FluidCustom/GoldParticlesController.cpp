/*
 * Keeps one optional list of weak gold pieces that SpawnParticles fills and MoveGoldToSucker
 * reads, so a flight only happens after a spawn. Landing is handled in the tween's completion,
 * which takes the piece off the list and then destroys its object.
 */
#include "game/FluidCustom/GoldParticlesController.h"

#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(FluidGold);
WC_REGISTER_COMPONENT(GoldParticlesController);

void GoldParticlesController::VisitFields(wc::FieldVisitor& v) {
  v("_goldPrefab", _goldPrefab);
  v("_goldPartsHolder", _goldPartsHolder);
  v("_goldSpawnPoints", _goldSpawnPoints);
  v("_suckTime", _suckTime);
  v.Optional("_flySound", _flySound);
}

void GoldParticlesController::SpawnParticles(int count) {
  if (count <= 0) return;
  // Starts a fresh list, replacing one from an earlier call; with no spawn points it stays present
  // but empty.
  std::vector<wc::Ref<FluidGold>>& golds = _spawnedGolds.get().emplace();
  if (_goldSpawnPoints.empty()) return;
  for (int k = 0; k < count; ++k) {
    wc::Transform* point = _goldSpawnPoints[size_t(wc::Random::Range(0, int(_goldSpawnPoints.size())))].get();
    if (!point) continue;
    FluidGold* gold = _goldPrefab.Instantiate(point->position(), point->rotation(), _goldPartsHolder.get());
    if (gold) golds.emplace_back(gold);
  }
}

void GoldParticlesController::MoveGoldToSucker(wc::Transform* target) {
  if (!_spawnedGolds.get() || !target) return;
  // Read once, so a target that moves later doesn't bend the flights.
  const wc::Vec3 to = target->position();
  if (_flySound && !_spawnedGolds.get()->empty()) _flySound->PlaySound();
  for (const wc::Ref<FluidGold>& ref : *_spawnedGolds.get()) {
    FluidGold* gold = ref.get();
    if (!gold) continue;
    wc::Transform& t = gold->transform();
    t.LookAt(to);
    wc::Tweens::Scale(t, wc::Vec3(0.3f, 1, 1), 0.1f).SetEase(wc::Ease::Linear);
    // The controller may be gone by the time a piece lands (the holder can live elsewhere).
    wc::Tweens::Move(t, to, _suckTime).SetEase(wc::Ease::InExpo).OnComplete([self = wc::Ref(this), ref] {
      // The entry goes before the object is destroyed, while the two references can still be
      // compared; entries whose piece is already gone are dropped too.
      if (self && self->_spawnedGolds.get())
        std::erase_if(*self->_spawnedGolds.get(), [&](const wc::Ref<FluidGold>& g) { return g.get() == ref.get() || !g; });
      if (ref) wc::Destroy(ref->gameObject());
    });
  }
}

}  // namespace wildcat
