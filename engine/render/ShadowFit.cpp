#include "engine/render/ShadowFit.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace wc {

ShadowFrame FitShadowFrame(const Camera& camera, Vec3 lightDir, const ShadowFitOptions& o) {
  lightDir = NormalizedOrZero(lightDir, 1e-6f);
  if (lightDir == Vec3(0)) lightDir = {0, -1, 0};
  const float far = std::min(camera.farClipPlane(), o.shadowDistance);
  const Vec3 eye = camera.gameObject().transform().position();
  // The receivers: each corner ray of the view, from where it enters the slab to where it leaves
  // it, within the shadow distance.
  std::vector<Vec3> points;
  for (Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
    Ray r = camera.ViewportPointToRay(corner);
    float lo = camera.nearClipPlane(), hi = far;
    if (std::abs(r.direction.y) > 1e-6f) {
      float t0 = (0 - r.origin.y) / r.direction.y, t1 = (o.receiverTop - r.origin.y) / r.direction.y;
      if (t0 > t1) std::swap(t0, t1);
      lo = std::max(lo, t0);
      hi = std::min(hi, t1);
    } else if (r.origin.y < 0 || r.origin.y > o.receiverTop) {
      continue;
    }
    if (hi < lo) continue;  // this corner sees no receiver (sky, or beyond the shadow distance)
    points.push_back(r.GetPoint(lo));
    points.push_back(r.GetPoint(hi));
  }
  if (points.empty()) points.push_back(eye);

  Vec3 up = std::abs(lightDir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  // Left-handed like the cameras, so triangles keep their winding and culling means the same.
  Mat4 rotation = glm::lookAtLH(Vec3(0), lightDir, up);
  Vec3 lo(1e30f), hi(-1e30f);
  for (const Vec3& p : points) {
    Vec3 l = Vec3(rotation * Vec4(p, 1));
    lo = glm::min(lo, l);
    hi = glm::max(hi, l);
  }
  // Whole metres of extent, at least one each way; the centre then moves freely with the view.
  Vec2 half = glm::max(glm::ceil((Vec2(hi) - Vec2(lo)) * 0.5f + 0.5f), Vec2(1));
  Vec2 mid = (Vec2(hi) + Vec2(lo)) * 0.5f;
  float nearZ = lo.z - o.casterReach, farZ = hi.z + 1;
  Mat4 proj = glm::orthoLH_NO(mid.x - half.x, mid.x + half.x, mid.y - half.y, mid.y + half.y, nearZ, farZ);
  // Snap to whole texels so edges stay put while the camera moves.
  Mat4 viewProj = proj * rotation;
  Vec4 origin = viewProj * Vec4(0, 0, 0, 1);
  Vec2 texel = Vec2(origin) * (float(o.mapSize) * 0.5f);
  Vec2 snap = (glm::round(texel) - texel) / (float(o.mapSize) * 0.5f);
  proj[3][0] += snap.x;
  proj[3][1] += snap.y;

  ShadowFrame f;
  f.lightViewProj = proj * rotation;
  Mat4 toWorld = glm::inverse(rotation);
  f.eye = Vec3(toWorld * Vec4(mid, nearZ, 1));
  f.texelSize = half * 2.0f / float(o.mapSize);
  return f;
}

}  // namespace wc
