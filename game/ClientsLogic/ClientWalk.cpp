/*
 * Puts a walker at the start of its path and tweens it along at constant speed, running the walk
 * animation meanwhile.
 */
#include "game/ClientsLogic/ClientWalk.h"

#include "engine/scene/Tweens.h"

namespace wildcat {

void WalkPath(wc::Transform& walker, const std::vector<wc::Vec3>& path, float moveTimeToMeter, wc::Animator* animator,
              std::function<void()> arrived) {
  float duration = 0;
  if (!path.empty()) {
    walker.SetPosition(path.front());
    // With ends 10 apart and a pace of 0.5 this gives 5, however much the points between wind.
    duration = wc::Distance(path.front(), path.back()) * moveTimeToMeter;
  }
  wc::Tweens::PathOptions facing;
  facing.lookAhead = 0.1f;
  wc::Ref<wc::Animator> legs(animator);
  if (legs) legs->SetFloat("Walk", 1);
  wc::Tweens::Path(walker, path, duration, facing).SetEase(wc::Ease::Linear).OnComplete([legs, arrived] {
    if (legs) legs->SetFloat("Walk", 0);
    if (arrived) arrived();
  });
}

}  // namespace wildcat
