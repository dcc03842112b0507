// How clients walk: they appear at the first way point, then walk through all of them at a pace
// set by the straight distance between the two ends (not the length of the way), facing where they
// go, their legs and body swinging (an animator float "Walk") until they arrive.
#pragma once

#include "engine/render/Animator.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <vector>

namespace wildcat {

void WalkPath(wc::Transform& walker, const std::vector<wc::Vec3>& path, float moveTimeToMeter, wc::Animator* animator,
              std::function<void()> arrived);

}  // namespace wildcat
