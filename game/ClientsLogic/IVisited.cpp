/*
 * Reads the points' current positions; skipping missing ones can make the result shorter than the
 * input.
 */
#include "game/ClientsLogic/IVisited.h"

namespace wildcat {

std::vector<wc::Vec3> WorldPositions(const std::vector<wc::Ref<wc::Transform>>& points) {
  std::vector<wc::Vec3> out;
  out.reserve(points.size());
  for (auto& p : points)
    if (p) out.push_back(p->position());
  return out;
}

}  // namespace wildcat
