#include "game/Extensions/CalculatingExtensions.h"

namespace wildcat::CalculatingExtensions {

std::vector<wc::Vec3> CalculatePath(wc::Vec3 s, wc::Vec3 t, float flyHeight, int n) {
  std::vector<wc::Vec3> points(size_t(n > 0 ? n : 0));
  if (n < 1) return points;
  // The average height of the two ends is added on top of their midpoint's height, so the arc
  // rises higher the higher both ends lie; the flights were tuned with that shape.
  wc::Vec3 middle = (s + t) * 0.5f;
  middle.y += (s.y + t.y) * 0.5f + flyHeight;
  if (n == 1) {
    points[0] = s;
    return points;
  }
  for (int i = 0; i < n; ++i) points[size_t(i)] = CalculateBezierPoint(s, middle, t, float(i) / float(n - 1));
  return points;
}

wc::Vec3 CalculateBezierPoint(wc::Vec3 p0, wc::Vec3 p1, wc::Vec3 p2, float t) {
  float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p1 * (3 * u * t * t) + p2 * (t * t * t);
}

}  // namespace wildcat::CalculatingExtensions
