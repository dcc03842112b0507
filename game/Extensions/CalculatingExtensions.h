// The raised flight curve that goods, cash and products travel along.
#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace wildcat::CalculatingExtensions {

// `countOfTrajectoryPoints` points from start to target over a curve raised by `flyHeight`; the
// first point is the start, the last the target. Below 1 point the path is empty; a single point
// is the start alone.
std::vector<wc::Vec3> CalculatePath(wc::Vec3 startPosition, wc::Vec3 targetDropPosition, float flyHeight,
                                    int countOfTrajectoryPoints);

// A cubic curve whose two inner control points are both `middlePoint`; `bezierCoefficient` is not
// clamped.
wc::Vec3 CalculateBezierPoint(wc::Vec3 startPoint, wc::Vec3 middlePoint, wc::Vec3 endPoint, float bezierCoefficient);

}  // namespace wildcat::CalculatingExtensions
