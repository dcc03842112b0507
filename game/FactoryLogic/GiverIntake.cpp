/*
 * Helpers for places that take goods from a giver: a slot remembers who stands in the zone, an
 * item is taken from that giver, and its view flies along a raised curve to a landing point.
 */
#include "game/FactoryLogic/GiverIntake.h"

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Tweens.h"
#include "game/Extensions/CalculatingExtensions.h"
#include "game/Player/ItemsGiver.h"

namespace wildcat {

// Colliders whose own object has no ItemsGiver leave the slot as it was.
void GiverSlot::Entered(wc::Collider& other) {
  if (auto* giver = other.gameObject().GetComponent<ItemsGiver>()) _giver = giver;
}

void GiverSlot::Exited(wc::Collider& other) {
  if (other.gameObject().GetComponent<ItemsGiver>()) _giver.Reset();
}

wc::Transform* TakeFromGiver(ItemsGiver& giver, ItemType type, int count) {
  if (!giver.CheckItemExist(type)) return nullptr;
  return giver.GiveItem(type, count);
}

void FlyAlongCurve(wc::Transform& view, wc::Vec3 target, float flyHeight, int countOfTrajectoryPoints, float seconds,
                   std::function<void(wc::Transform&)> landed) {
  auto path = CalculatingExtensions::CalculatePath(view.position(), target, flyHeight, countOfTrajectoryPoints);
  wc::Tweens::PathOptions facing;
  facing.lookAhead = 0.1f;
  wc::Ref<wc::Transform> ref(view);
  // The callback holds a Ref, not the raw view, and checks it: landed is skipped if the view is
  // gone by then.
  wc::Tweens::Path(view, std::move(path), seconds, facing).SetEase(wc::Ease::Linear).OnComplete([ref, landed] {
    if (ref && landed) landed(*ref);
  });
}

// An empty reference at the drawn index also yields the fallback; no second draw is made.
wc::Vec3 RandomPoint(const std::vector<wc::Ref<wc::Transform>>& points, wc::Vec3 fallback) {
  if (points.empty()) return fallback;
  const auto& p = points[size_t(wc::Random::Range(0, int(points.size())))];
  return p ? p->position() : fallback;
}

}  // namespace wildcat
